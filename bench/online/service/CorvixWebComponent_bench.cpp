// 1,000 service requests to the local double through a web component, beside
// libcurl's easy interface fetching the same URLs over one handle.
#include "online/service/CorvixWebComponent.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "online/platform/VantorPlatform.h"
#include "online/service/SSEncDec.h"
#include "tests/support/ServiceDouble.h"

namespace
{

constexpr int Requests = 1000;
const char* const Text = "f|81|i|7|u|77|n|somebody|";

//! The double and a resource folder naming it, made once.
struct SService
{
    // Declared first, so that it is up and has its URL when the constructor's body writes the
    // configuration.
    test::ServiceDouble Double;
    std::string Folder;
    SService()
    {
        char name[] = "/tmp/service-bench-XXXXXX";
        Folder = mkdtemp(name) ? std::string(name) + "/" : std::string("/tmp/");
        // Both global paths are set here, before a component is made, and the configuration is
        // written to the same folder.
        std::snprintf(g_vtrResourcePath, sizeof(g_vtrResourcePath), "%s", Folder.c_str());
        std::snprintf(g_vtrSavePath, sizeof(g_vtrSavePath), "%s", Folder.c_str());
        test::writeServiceConfig(Folder, Double.url(), "AllowPlainHttp:1\n");
    }
    ~SService()
    {
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }
};

// Built on the first call and shared by both benchmarks, so they talk to the same double.
SService& service()
{
    static SService s;
    return s;
}

class CPlain : public CorvixWebComponent
{
};

void BM_WebComponent(benchmark::State& state)
{
    // Called for its effect alone: the paths and configuration must be in place before the
    // component exists.
    service();
    CPlain component;
    for (auto _ : state) {
        for (int i = 0; i < Requests; ++i) {
            component.SendByGet(Text);
            component.Update();
            // Requests go strictly one after another. Wait sits on the socket between updates, so
            // the loop does not spin while the answer is on its way.
            while (component.IsBusy()) {
                component.GetHttp().GetSocket().Wait(100);
                component.Update();
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * Requests);
}
BENCHMARK(BM_WebComponent)->Unit(benchmark::kMillisecond)->UseRealTime();

// Returning the full size tells libcurl that the data were taken; a smaller number would end the
// transfer with a write error.
size_t discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

void BM_CurlEasy(benchmark::State& state)
{
    // The same text goes through the section's own encoder once, outside the loop, so only the
    // fetching is timed.
    std::string url = service().Double.url() + "?b=";
    SSEncDec_Append(url, Text, std::strlen(Text));
    url += "&v=2.1";
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discard);
    // Reusing the handle lets libcurl keep its connection open between requests where the server
    // allows it.
    for (auto _ : state)
        for (int i = 0; i < Requests; ++i)
            curl_easy_perform(easy);
    curl_easy_cleanup(easy);
    state.SetItemsProcessed(state.iterations() * Requests);
}
BENCHMARK(BM_CurlEasy)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
