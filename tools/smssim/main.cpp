// A simulated SMS terminal for trying the program without the device: prints the device path
// to give the program as its serial port, then takes lines on standard input:
//   msg <number> <text>       an incoming text message
//   umsg <number> <text>      an incoming UCS-2 message
//   receipt <number>          a delivery receipt
//   fail | ok                 report later short messages as failed / sent
//   silent | answer           stop / resume answering
//   vanish                    the terminal goes away (as if unplugged)
//   raw <text>                the text as bytes, as it is (noise, cut-off frames)
//   quit
#include "terminalsimulator.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TerminalSimulator sim;
    if (!sim.start()) {
        std::fprintf(stderr, "no pseudo-terminal: %s\n", qPrintable(sim.errorString()));
        return 1;
    }
    QTextStream out(stdout);
    out << sim.devicePath() << Qt::endl;
    QObject::connect(&sim, &TerminalSimulator::frameReceived, [&out](const QByteArray& f) {
        out << "program: " << f.toPercentEncoding("~^ ") << Qt::endl;
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QTextStream in(stdin);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        const QString line = in.readLine();
        if (line.isNull() || line == u"quit") {
            app.quit();
            return;
        }
        const QStringList w = line.split(u' ');
        const QString text = w.mid(2).join(u' ');
        if (w.value(0) == u"msg" && w.size() > 2)
            sim.inject(TerminalSimulator::incomingMessage('0', w[1].toLatin1(), text.toLatin1()));
        else if (w.value(0) == u"umsg" && w.size() > 2) {
            QByteArray payload;
            for (const QChar c : text)
                payload += char(c.unicode() >> 8) + QByteArray(1, char(c.unicode() & 0xFF));
            sim.inject(TerminalSimulator::incomingMessage('8', w[1].toLatin1(), payload));
        } else if (w.value(0) == u"receipt" && w.size() > 1)
            sim.inject(TerminalSimulator::receipt(w[1].toLatin1()));
        else if (w.value(0) == u"fail" || w.value(0) == u"ok")
            sim.setSendResult(w.value(0) == u"ok" ? '0' : '1');
        else if (w.value(0) == u"silent" || w.value(0) == u"answer")
            sim.setSilent(w.value(0) == u"silent");
        else if (w.value(0) == u"vanish")
            sim.vanish();
        else if (w.value(0) == u"raw" && w.size() > 1)
            sim.inject(line.mid(4).toLatin1());
        else
            out << "?" << Qt::endl;
    });
    return app.exec();
}
