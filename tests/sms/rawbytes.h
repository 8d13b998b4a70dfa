#pragma once

#include <QByteArray>

#include <initializer_list>

// Bytes written as numbers, for frames whose payload is not text.
inline QByteArray rawBytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}
