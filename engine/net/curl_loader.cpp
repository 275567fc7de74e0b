// libcurl is opened the first time the game downloads something or resolves
// an address, not when the process starts. With its TLS, Kerberos, LDAP, SSH
// and compression libraries it is about thirty shared objects that every
// start would otherwise map and relocate (several milliseconds, and a few
// megabytes resident), while most runs, a level played straight away among
// them, never touch the network.
//
// The executable is not linked against libcurl: the functions the engine
// calls are defined here and hand over to the library's own, looked up once.
// Without libcurl on the machine they fail the way curl fails to start, so
// downloads report an error and the game goes on.
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>

#include "engine/core/log.h"

namespace ember {
namespace {

void* curlLibrary() {
    static void* const library = [] {
        void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!handle) logError("net: cannot load libcurl (", dlerror(), "); downloads will fail");
        return handle;
    }();
    return library;
}

template <class Function>
Function curlFunction(const char* name) {
    void* library = curlLibrary();
    return library ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
}

}  // namespace
}  // namespace ember

// The names are in parentheses: curl's headers may define some of them as
// type-checking macros.
#define EMBER_CURL_CALL(name, failed, ...)                                  \
    static const auto real = ember::curlFunction<decltype(&(name))>(#name); \
    if (!real) return failed;                                               \
    return real(__VA_ARGS__)

extern "C" {

CURLcode(curl_global_init)(long flags) {
    EMBER_CURL_CALL(curl_global_init, CURLE_FAILED_INIT, flags);
}

CURL*(curl_easy_init)(void) {
    EMBER_CURL_CALL(curl_easy_init, nullptr);
}

void(curl_easy_cleanup)(CURL* curl) {
    EMBER_CURL_CALL(curl_easy_cleanup, void(), curl);
}

// curl reads the value by the option's type, which its number says; so do we.
CURLcode(curl_easy_setopt)(CURL* curl, CURLoption option, ...) {
    static const auto real = ember::curlFunction<decltype(&(curl_easy_setopt))>("curl_easy_setopt");
    if (!real) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, option);
    CURLcode code;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        code = real(curl, option, va_arg(args, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        code = real(curl, option, va_arg(args, void*));
    else if (option < CURLOPTTYPE_OFF_T)
        code = real(curl, option, va_arg(args, void (*)()));
    else if (option < CURLOPTTYPE_BLOB)
        code = real(curl, option, va_arg(args, curl_off_t));
    else
        code = real(curl, option, va_arg(args, void*));
    va_end(args);
    return code;
}

// Every kind of information is written through a pointer.
CURLcode(curl_easy_getinfo)(CURL* curl, CURLINFO info, ...) {
    static const auto real =
        ember::curlFunction<decltype(&(curl_easy_getinfo))>("curl_easy_getinfo");
    if (!real) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, info);
    void* out = va_arg(args, void*);
    va_end(args);
    return real(curl, info, out);
}

const char*(curl_easy_strerror)(CURLcode code) {
    EMBER_CURL_CALL(curl_easy_strerror, "libcurl is not available", code);
}

void(curl_free)(void* p) {
    EMBER_CURL_CALL(curl_free, void(), p);
}

CURLM*(curl_multi_init)(void) {
    EMBER_CURL_CALL(curl_multi_init, nullptr);
}

CURLMcode(curl_multi_cleanup)(CURLM* multi) {
    EMBER_CURL_CALL(curl_multi_cleanup, CURLM_BAD_HANDLE, multi);
}

CURLMcode(curl_multi_add_handle)(CURLM* multi, CURL* curl) {
    EMBER_CURL_CALL(curl_multi_add_handle, CURLM_BAD_HANDLE, multi, curl);
}

CURLMcode(curl_multi_remove_handle)(CURLM* multi, CURL* curl) {
    EMBER_CURL_CALL(curl_multi_remove_handle, CURLM_BAD_HANDLE, multi, curl);
}

CURLMcode(curl_multi_perform)(CURLM* multi, int* running) {
    EMBER_CURL_CALL(curl_multi_perform, CURLM_BAD_HANDLE, multi, running);
}

CURLMcode(curl_multi_poll)(CURLM* multi, struct curl_waitfd extra[], unsigned int count,
                           int timeoutMs, int* ready) {
    EMBER_CURL_CALL(curl_multi_poll, CURLM_BAD_HANDLE, multi, extra, count, timeoutMs, ready);
}

CURLMcode(curl_multi_wakeup)(CURLM* multi) {
    EMBER_CURL_CALL(curl_multi_wakeup, CURLM_BAD_HANDLE, multi);
}

CURLMsg*(curl_multi_info_read)(CURLM* multi, int* queued) {
    EMBER_CURL_CALL(curl_multi_info_read, nullptr, multi, queued);
}

CURLU*(curl_url)(void) {
    EMBER_CURL_CALL(curl_url, nullptr);
}

void(curl_url_cleanup)(CURLU* url) {
    EMBER_CURL_CALL(curl_url_cleanup, void(), url);
}

CURLUcode(curl_url_set)(CURLU* url, CURLUPart what, const char* part, unsigned int flags) {
    EMBER_CURL_CALL(curl_url_set, CURLUE_OUT_OF_MEMORY, url, what, part, flags);
}

CURLUcode(curl_url_get)(CURLU* url, CURLUPart what, char** part, unsigned int flags) {
    EMBER_CURL_CALL(curl_url_get, CURLUE_OUT_OF_MEMORY, url, what, part, flags);
}

}  // extern "C"
