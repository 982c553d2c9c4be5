#pragma once

// The program's version: its major number and the build stamp that the
// settings keep as Version.
inline constexpr char ProgramMajorVersion[] = "4";
inline constexpr char ProgramVersion[] = "20170102";
