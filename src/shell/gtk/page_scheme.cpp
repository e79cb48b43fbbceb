#include "shell/gtk/page_scheme.h"

#include "shell/config.h"

namespace corvanta::shell::gtk {

namespace {

struct SchemeSource {
    const AssetTable* table;
    const std::string* policy;
};

void finish(WebKitURISchemeRequest* request, guint status, const std::string& content_type, std::string body,
            const std::optional<std::string>& policy) {
    auto* stored = new std::string(std::move(body));
    GBytes* bytes = g_bytes_new_with_free_func(stored->data(), stored->size(),
                                               [](gpointer data) { delete static_cast<std::string*>(data); }, stored);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
    webkit_uri_scheme_response_set_status(response, status, nullptr);
    webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
    // Once headers are set, Content-Type must be among them or scripts are refused.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", content_type.c_str());
    if (policy) soup_message_headers_append(headers, "Content-Security-Policy", policy->c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

void on_request(WebKitURISchemeRequest* request, gpointer raw) {
    const auto* source = static_cast<const SchemeSource*>(raw);
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    if (!uri || !is_page_origin(uri)) {
        finish(request, 404, "text/plain", std::string("not a page address: ") + (uri ? uri : ""), std::nullopt);
        return;
    }
    // The path as sent, still percent-encoded; the look-up decodes it once. The bare origin
    // has an empty path, which is the page.
    std::string_view raw_path = std::string_view(uri).substr(kPageOrigin.size());
    raw_path = raw_path.substr(0, raw_path.find_first_of("?#"));
    ServeResult served = serve_asset(*source->table, raw_path, *source->policy);
    if (!served.asset) {
        finish(request, 404, "text/plain", served.error, std::nullopt);
        return;
    }
    finish(request, 200, served.asset->content_type, std::move(served.asset->body), served.asset->policy);
}

}  // namespace

void register_page_scheme(WebKitWebContext* context, const AssetTable& table, const std::string& policy) {
    auto* source = new SchemeSource{&table, &policy};
    const std::string scheme(kScheme);
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_request, source,
                                           [](gpointer data) { delete static_cast<SchemeSource*>(data); });
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace corvanta::shell::gtk
