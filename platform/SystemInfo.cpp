#include "platform/SystemInfo.h"

#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

QString GetComputerNameStr()
{
    return QSysInfo::machineHostName();
}

QString GetUserNameStr()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    QByteArray buffer(size > 0 ? size : 16384, '\0');
    passwd entry{};
    passwd *found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), size_t(buffer.size()), &found) == 0 && found &&
        found->pw_name && *found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    const QString fromEnvironment = qEnvironmentVariable("USER");
    return fromEnvironment.isEmpty() ? QStringLiteral("Unknown") : fromEnvironment;
}

QString WindowsVersionName(int major, int minor)
{
    struct Version { int Major, Minor; const char *Name; };
    static constexpr Version Names[] = {{4, 0, "Windows 95"},   {4, 10, "Windows 98"}, {4, 90, "Windows ME"},
                                        {5, 0, "Windows 2000"}, {5, 1, "Windows XP"},  {6, 0, "Windows Vista"},
                                        {6, 1, "Windows 7"}};
    for (const Version &v : Names)
        if (v.Major == major && v.Minor == minor)
            return QString::fromLatin1(v.Name);
    return QStringLiteral("Unknown (Windows %1.%2)").arg(major).arg(minor);
}

QString GetWindowsVersionName()
{
#ifdef Q_OS_WIN
    const QOperatingSystemVersion version = QOperatingSystemVersion::current();
    return WindowsVersionName(version.majorVersion(), version.minorVersion());
#else
    return QSysInfo::prettyProductName();
#endif
}

bool IsWindowsXP()
{
    return GetWindowsVersionName() == u"Windows XP";
}
