#pragma once

#include <QString>

// The machine's host name; empty when it cannot be read.
QString GetComputerNameStr();
// The logged-on user's name; "Unknown" when it cannot be read.
QString GetUserNameStr();

// The name of a Windows version from its major and minor numbers
// ("Windows XP" for 5.1; "Unknown (Windows 10.0)" for one not listed).
QString WindowsVersionName(int major, int minor);
// The running system's name: on Windows the version name above, elsewhere the
// operating system's own pretty name (e.g. "Debian GNU/Linux 12 (bookworm)").
QString GetWindowsVersionName();
bool IsWindowsXP();
