// One HTTP request as the web server's routes see it, complete (headers and body) before a route
// runs, with member names like cpp-httplib's (the tests' client), so that routes read alike either side.
// `params` holds the query's arguments and, for an application/x-www-form-urlencoded body, the form's
// fields too; `form` holds the form's fields alone (for what must never come from a URL).
//
// Threads: filled on the server's poll thread, then read by one worker at a time; never shared.
#pragma once

#include <map>
#include <regex>
#include <string>

#include "web/HttpHeaders.h"

namespace norr::gui {

// The fields of an application/x-www-form-urlencoded body ("+" is a blank there, "%2B" a plus).
std::multimap<std::string, std::string> formFields(const std::string& body);

struct HttpRequest {
    std::string method;  // "GET", "POST", ... (a HEAD is routed as its GET)
    std::string path;    // percent-decoded, without the query
    std::string version;
    HttpHeaders headers;
    std::multimap<std::string, std::string> params;
    std::multimap<std::string, std::string> form;
    std::string body;
    std::string remote_addr;  // the client's numeric address, "127.0.0.1" or "::1"
    std::smatch matches;      // the route's pattern matched against `path`

    bool has_header(const std::string& name) const { return headers.find(name) != headers.end(); }
    std::string get_header_value(const std::string& name, const char* fallback = "") const {
        const auto found = headers.find(name);
        return found == headers.end() ? std::string(fallback) : found->second;
    }
    std::size_t get_header_value_count(const std::string& name) const { return headers.count(name); }
    bool has_param(const std::string& name) const { return params.find(name) != params.end(); }
    std::string get_param_value(const std::string& name) const {
        const auto found = params.find(name);
        return found == params.end() ? std::string() : found->second;
    }
    std::string get_form_value(const std::string& name) const {
        const auto found = form.find(name);
        return found == form.end() ? std::string() : found->second;
    }
};

}  // namespace norr::gui
