// A host that records every call and answers from a table, and a fixture that starts each test with no
// host, no listeners and an undetected quality.
#pragma once

#include <map>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/Host.h"
#include "platform/Platform.h"
#include "platform/QualityManager.h"
#include "platform/VibrateController.h"
#include "tests/support/EngineFixture.h"

namespace testsupport {

struct HostCall {
    std::string method;
    std::vector<HostValue> args;  // text arguments copied out of the caller's views
};

class RecordingHost : public IHost {
public:
    std::vector<HostCall>* calls;  // owned by the test, so it outlives the bridge's copy of the host
    std::map<std::string, HostValue> answers;

    explicit RecordingHost(std::vector<HostCall>* sink) : calls(sink) {}
    std::optional<HostValue> Call(std::string_view method, std::span<const HostArg> args) override {
        HostCall call{std::string(method), {}};
        for (const HostArg& a : args)
            call.args.push_back(std::visit(
                [](const auto& v) -> HostValue {
                    if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string_view>)
                        return std::string(v);
                    else
                        return v;
                },
                a));
        calls->push_back(std::move(call));
        auto it = answers.find(std::string(method));
        if (it == answers.end()) return std::nullopt;
        return it->second;
    }
    std::string Describe() const override { return "RecordingHost"; }
};

class PlatformTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Platform::ResetForTests();
        QualityManager::ResetForTests();
        VibrateController::ClearRequests();
    }
    void TearDown() override {
        EngineTest::TearDown();
        Platform::ResetForTests();
        QualityManager::ResetForTests();
    }

    // Installs a recording host and returns it for setting answers.
    RecordingHost& UseRecordingHost() {
        auto host = std::make_unique<RecordingHost>(&calls);
        RecordingHost& ref = *host;
        Platform::InstallHost(std::move(host));
        return ref;
    }
    int CallsTo(const std::string& method) const {
        int n = 0;
        for (const auto& c : calls) n += c.method == method;
        return n;
    }
    // The (title, parameter, value) triples sent for analytics, in order.
    std::vector<std::vector<std::string>> Analytics() const {
        std::vector<std::vector<std::string>> out;
        for (const auto& c : calls)
            if (c.method == "flurryLogEventMap") {
                std::vector<std::string> t;
                for (const auto& a : c.args) t.push_back(std::get<std::string>(a));
                out.push_back(t);
            }
        return out;
    }

    std::vector<HostCall> calls;
};

}  // namespace testsupport
