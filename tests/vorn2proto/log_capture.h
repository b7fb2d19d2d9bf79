// A log sink for tests: installs itself for the life of the object and keeps
// every record of every level, so that tests can look for a message.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vorn2proto/log.h"

namespace vorn2proto::testing {

struct LogRecord {
    log::Level level;
    std::string target;
    std::string message;
};

class LogCapture {
public:
    LogCapture() {
        auto sink = std::make_unique<Sink>();
        sink_ = sink.get();
        log::install(std::move(sink));
    }
    ~LogCapture() { log::reset(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogRecord>& records() const { return sink_->records; }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& r : sink_->records) out.push_back(r.message);
        return out;
    }
    void clear() { sink_->records.clear(); }

private:
    struct Sink : log::Sink {
        bool enabled(log::Level, std::string_view) const override { return true; }
        void write(log::Level level, std::string_view target, std::string_view message) override {
            records.push_back({level, std::string(target), std::string(message)});
        }
        std::vector<LogRecord> records;
    };
    Sink* sink_;
};

}  // namespace vorn2proto::testing
