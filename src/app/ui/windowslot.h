#pragma once

#include "core/windowkind.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class WindowCatalog;

// What the catalogue needs of the window that hosts the others: a place for a new window, a way
// to bring one forward, the opening of a window another one asks for, and a word when an entry
// becomes available so the menus can enable it.
class WindowHost {
public:
    virtual void adopt(QWidget& window, bool inWorkArea) = 0;
    virtual void present(QWidget& window, bool inWorkArea) = 0;
    virtual void openRequestedWindow(WindowKind kind) = 0;
    virtual void catalogueChanged() = 0;

protected:
    ~WindowHost() = default;
};

// One entry of the catalogue a menu entry may wait for: usable once something provides it.
class CatalogEntry {
public:
    virtual ~CatalogEntry() = default;
    virtual bool available() const = 0;
};

// The untyped half of a window slot, so the host can close every open window at once.
class WindowSlotBase : public CatalogEntry {
public:
    enum class Placement { WorkArea, Standalone };

    explicit WindowSlotBase(WindowCatalog& catalog);
    WindowSlotBase(const WindowSlotBase&) = delete;
    WindowSlotBase& operator=(const WindowSlotBase&) = delete;

    QWidget* widget() const { return m_widget.data(); }
    bool inWorkArea() const { return m_placement == Placement::WorkArea; }

protected:
    WindowHost& host() const;
    void changed() const;
    void keep(QWidget* window) { m_widget = window; }

    Placement m_placement = Placement::WorkArea;

private:
    WindowCatalog& m_catalog;
    QPointer<QWidget> m_widget;
};

// One window of the program, built once by its factory and brought forward afterwards. `Mode`
// is what the opener says the window should show (the query window's section, ...); the
// window's own typed method applies it before it is shown. A window with a
// `windowRequested(WindowKind)` signal is connected to the host when it is built.
template <class W, class... Mode>
class WindowSlot final : public WindowSlotBase {
public:
    using Factory = std::function<W*()>;
    using Prepare = std::function<void(W&, Mode...)>;

    using WindowSlotBase::WindowSlotBase;

    void provide(Factory factory, Prepare prepare = {}, Placement placement = Placement::WorkArea)
    {
        m_factory = std::move(factory);
        m_prepare = std::move(prepare);
        m_placement = placement;
        changed();
    }
    bool available() const override { return static_cast<bool>(m_factory); }
    // The open window, or null.
    W* window() const { return static_cast<W*>(widget()); }

    // Opens (building once) the window in the given mode; null while nothing provides it.
    W* open(Mode... mode)
    {
        W* w = build();
        if (!w)
            return nullptr;
        if (m_prepare)
            m_prepare(*w, mode...);
        host().present(*w, inWorkArea());
        return w;
    }
    // Opens the window as it was left, for a window that asks for this one without a mode.
    W* openAsIs()
    {
        W* w = build();
        if (w)
            host().present(*w, inWorkArea());
        return w;
    }

private:
    W* build()
    {
        if (!m_factory)
            return nullptr;
        if (W* existing = window())
            return existing;
        W* w = m_factory();
        if (!w)
            return nullptr;
        keep(w);
        if constexpr (requires { &W::windowRequested; }) {
            WindowHost* h = &host();
            QObject::connect(w, &W::windowRequested, w, [h](WindowKind kind) { h->openRequestedWindow(kind); });
        }
        host().adopt(*w, inWorkArea());
        return w;
    }

    Factory m_factory;
    Prepare m_prepare;
};

// A menu entry that runs a service of another area rather than opening a window.
class ServiceSlot final : public CatalogEntry {
public:
    explicit ServiceSlot(WindowCatalog& catalog) : m_catalog(catalog) {}
    ServiceSlot(const ServiceSlot&) = delete;
    ServiceSlot& operator=(const ServiceSlot&) = delete;

    void provide(std::function<void()> run);
    bool available() const override { return static_cast<bool>(m_run); }
    void run() const
    {
        if (m_run)
            m_run();
    }

private:
    WindowCatalog& m_catalog;
    std::function<void()> m_run;
};
