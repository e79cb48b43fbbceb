#include "updater/http.h"

#include <curl/curl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <system_error>

#include "updater/config.h"
#include "updater/error.h"

namespace corvanta::updater {

namespace {

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

// What the callbacks of one transfer share with it.
struct Transfer {
    std::stop_token stop;
    std::function<bool(const char*, std::size_t)> sink;  // false stops the transfer
    std::string sink_error;
    std::string too_large_error;  // for a length announced above the limit
};

std::size_t on_write(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    if (transfer->stop.stop_requested()) return 0;
    return transfer->sink(data, size * count) ? size * count : 0;
}

int on_tick(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->stop.stop_requested() ? 1 : 0;
}

CurlHandle make_handle(const std::string& url, const Transport& transport, Transfer& transfer) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CurlHandle curl(curl_easy_init());
    if (!curl) throw UpdateError("the update server could not be reached");
    static const std::string user_agent = "Corvanta/" + std::string(kCurrentVersion);
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!transport.ca_file.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, transport.ca_file.c_str());
    curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 15L);
    // A stalled server ends the transfer; a slow but moving one does not.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(h, CURLOPT_USERAGENT, user_agent.c_str());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_write);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, on_tick);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    return curl;
}

void perform(CURL* h, Transfer& transfer) {
    const CURLcode rc = curl_easy_perform(h);
    if (transfer.stop.stop_requested()) throw Cancelled();
    switch (rc) {
        case CURLE_OK: {
            long status = 0;
            curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
            if (status != 200) throw UpdateError("the update server answered with code " + std::to_string(status));
            return;
        }
        case CURLE_WRITE_ERROR:
            throw UpdateError(transfer.sink_error.empty() ? "the download could not be saved" : transfer.sink_error);
        case CURLE_HTTP_RETURNED_ERROR: {
            long status = 0;
            curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
            throw UpdateError("the update server answered with code " + std::to_string(status));
        }
        case CURLE_FILESIZE_EXCEEDED:
            throw UpdateError(transfer.too_large_error);
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            throw UpdateError("the update address is not a secure web address");
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
            throw UpdateError("the update server could not be reached");
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
            throw UpdateError("the update server's identity could not be verified");
        default:
            throw UpdateError(std::string("the download was interrupted (") + curl_easy_strerror(rc) + ")");
    }
}

std::string too_large_message(std::uint64_t max_bytes) {
    return "the update package is larger than " + std::to_string(max_bytes >> 20) + " MiB";
}

}  // namespace

std::string fetch_text(const std::string& url, const Transport& transport, std::size_t max_bytes,
                       std::stop_token stop) {
    std::string body;
    Transfer transfer{stop, nullptr, {}, {}};
    transfer.sink = [&](const char* data, std::size_t size) {
        if (body.size() + size > max_bytes) {
            transfer.sink_error = "the update list is too large";
            return false;
        }
        body.append(data, size);
        return true;
    };
    auto curl = make_handle(url, transport, transfer);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 60L);
    perform(curl.get(), transfer);
    return body;
}

void download_to(const std::string& url, int fd, const Transport& transport, std::uint64_t max_bytes,
                 const ChunkFn& on_chunk, const ProgressFn& on_progress, std::stop_token stop) {
    Progress progress;
    CURL* handle = nullptr;
    Transfer transfer{stop, nullptr, {}, {}};
    transfer.sink = [&](const char* data, std::size_t size) {
        // Counted before a byte is kept: a server that never stops must not fill the disk.
        if (size > max_bytes - progress.received) {
            transfer.sink_error = too_large_message(max_bytes);
            return false;
        }
        try {
            if (on_chunk) on_chunk(data, size);
        } catch (const std::exception& e) {
            transfer.sink_error = e.what();
            return false;
        }
        for (std::size_t done = 0; done < size;) {
            const ssize_t n = ::write(fd, data + done, size - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                transfer.sink_error =
                    "the download could not be saved (" + std::generic_category().message(errno) + ")";
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        progress.received += size;
        curl_off_t length = -1;
        if (curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0)
            progress.total = static_cast<std::uint64_t>(length);
        // An exception must not cross curl's C frames.
        try {
            if (on_progress) on_progress(progress);
        } catch (...) {
        }
        return true;
    };
    auto curl = make_handle(url, transport, transfer);
    handle = curl.get();
    // Refused from the announced length, before the body comes.
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_bytes));
    transfer.too_large_error = too_large_message(max_bytes);
    perform(handle, transfer);
}

}  // namespace corvanta::updater
