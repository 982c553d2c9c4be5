#pragma once

#include <QByteArray>
#include <QtEndian>

#include <cstring>

// Reading and writing little-endian numbers in byte arrays. Callers check the
// bounds first with Fits(); these helpers do not.

inline bool Fits(const QByteArray &bytes, qint64 at, qint64 count)
{
    return at >= 0 && count >= 0 && at <= qint64(bytes.size()) - count;
}

inline quint8 GetU8(const QByteArray &bytes, qint64 at)
{
    return quint8(bytes.constData()[at]);
}

inline quint16 GetU16(const QByteArray &bytes, qint64 at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

inline quint32 GetU32(const QByteArray &bytes, qint64 at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

inline quint64 GetU64(const QByteArray &bytes, qint64 at)
{
    return qFromLittleEndian<quint64>(bytes.constData() + at);
}

inline void PutU16(QByteArray &bytes, qint64 at, quint16 value)
{
    qToLittleEndian<quint16>(value, bytes.data() + at);
}

inline void PutU32(QByteArray &bytes, qint64 at, quint32 value)
{
    qToLittleEndian<quint32>(value, bytes.data() + at);
}

inline void PutU64(QByteArray &bytes, qint64 at, quint64 value)
{
    qToLittleEndian<quint64>(value, bytes.data() + at);
}

inline void AppendU16(QByteArray &bytes, quint16 value)
{
    bytes.resize(bytes.size() + 2);
    PutU16(bytes, bytes.size() - 2, value);
}

inline void AppendU32(QByteArray &bytes, quint32 value)
{
    bytes.resize(bytes.size() + 4);
    PutU32(bytes, bytes.size() - 4, value);
}

inline void AppendDouble(QByteArray &bytes, double value)
{
    quint64 raw = 0;
    static_assert(sizeof raw == sizeof value);
    std::memcpy(&raw, &value, sizeof raw);
    bytes.resize(bytes.size() + 8);
    PutU64(bytes, bytes.size() - 8, raw);
}
