#pragma once

#include <QString>

#include <curl/curl.h>

// libcurl, loaded on the first request instead of with the program: it brings
// some twenty-five libraries of its own (TLS, Kerberos, LDAP, SSH), whose
// loading would otherwise delay the program's first window. Only the functions
// the HTTP layer calls are looked up. The library stays loaded, and its global
// state set up, for the rest of the process.
struct TCurlFunctions
{
    decltype(&curl_global_init) GlobalInit = nullptr;
    decltype(&curl_easy_init) EasyInit = nullptr;
    decltype(&curl_easy_setopt) EasySetopt = nullptr;
    decltype(&curl_easy_cleanup) EasyCleanup = nullptr;
    decltype(&curl_easy_strerror) EasyStrerror = nullptr;
    decltype(&curl_multi_init) MultiInit = nullptr;
    decltype(&curl_multi_add_handle) MultiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) MultiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) MultiPerform = nullptr;
    decltype(&curl_multi_poll) MultiPoll = nullptr;
    decltype(&curl_multi_info_read) MultiInfoRead = nullptr;
    decltype(&curl_multi_cleanup) MultiCleanup = nullptr;
};

// The functions, with curl_global_init done (loads the library on the first
// call, from any thread); null when the library or a function is missing or
// the global start failed, with the reason in error.
const TCurlFunctions *CurlLibrary(QString &error);
