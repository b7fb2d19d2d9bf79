// Runs the built `ostrel` binary against the simulated bridge: a private
// temporary HOME and database file, the simulator started in-process (on a
// pseudo-terminal or behind its TCP proxy), the rows named "default" of both
// tables pointed at it (the profile at the simulator's port, the network
// with short call-back time-outs), and each run captured with a time-out.
// Header-only, so that every e2e test file can include it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "e2e/process.h"
#include "ostrel/vorn_profile.h"
#include "sim/simulator.h"

namespace e2e {

struct HarnessOptions {
    vornsim::SimConfig sim;  // its key, when set, makes the planted network encrypted
    std::string own_address = "000010";
    std::uint8_t cb_timeout = 1;  // seconds per attempt
    std::uint8_t cb_retries = 2;
};

class SimHarness {
public:
    explicit SimHarness(HarnessOptions options = {}) : options_(std::move(options)) {
        std::string pattern = (std::filesystem::temp_directory_path() / "ostrel-e2e-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        home_ = pattern;
        auto sim = vornsim::Simulator::start(options_.sim);
        if (!sim) {
            throw std::runtime_error("simulator: " + sim.error());
        }
        sim_ = std::move(*sim);
        plant(profile_for_sim(), network_for_sim());
    }
    ~SimHarness() {
        sim_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }
    SimHarness(const SimHarness&) = delete;
    SimHarness& operator=(const SimHarness&) = delete;

    vornsim::Simulator& sim() { return *sim_; }
    const std::filesystem::path& home() const { return home_; }
    std::string rcfile() const { return (home_ / "ostrel.db").string(); }

    // The rows the harness plants as "default": change and plant again to
    // test other settings.
    ostrel::vorn_profile::Profile profile_for_sim() const {
        using namespace ostrel::vorn_profile;
        Profile p = options_.sim.transport == vornsim::Transport::Pty ? Profile::new_serial("default")
                                                                       : Profile::new_tcp("default");
        p.address = options_.own_address;
        if (auto* serial = std::get_if<SerialLink>(&p.link)) {
            serial->device = sim_->pty_path();
        } else {
            auto& tcp = std::get<TcpLink>(p.link);
            tcp.port = sim_->port();
            tcp.username = options_.sim.auth.username;
            tcp.password = options_.sim.auth.password;
        }
        return p;
    }
    ostrel::vorn_profile::Network network_for_sim() const {
        auto n = ostrel::vorn_profile::Network::new_named("default");
        n.default_cb_timeout = options_.cb_timeout;
        n.default_cb_retries = options_.cb_retries;
        if (options_.sim.key) {
            n.encryption = true;
            n.encryption_key.clear();
            for (auto b : *options_.sim.key) {
                n.encryption_key += fmt::format("\\x{:02x}", b);
            }
        }
        return n;
    }

    // Writes the rows the way the store does; throws when it cannot.
    void plant(const ostrel::vorn_profile::Profile& profile, const ostrel::vorn_profile::Network& network) {
        auto db = ostrel::vorn_profile::open_db(rcfile());
        if (!db) {
            throw std::runtime_error("open_db: " + db.error().message());
        }
        if (!ostrel::vorn_profile::upsert_profile(*db, profile) || !ostrel::vorn_profile::upsert_network(*db, network)) {
            throw std::runtime_error("cannot plant the simulator's profile and network");
        }
    }

    // Runs `ostrel --rcfile <db> args...` with the private HOME, no colour,
    // and the given extra environment.
    ProcessResult run(std::vector<std::string> args, std::vector<std::string> env = {}, ProcessOptions options = {}) {
        options.args = {"--rcfile", rcfile()};
        options.args.insert(options.args.end(), args.begin(), args.end());
        options.env = std::move(env);
        options.env.push_back("HOME=" + home_.string());
        options.env.push_back("OSTREL_LOG_STYLE=never");
        return run_process(OSTREL_BIN, options);
    }

private:
    HarnessOptions options_;
    std::filesystem::path home_;
    std::unique_ptr<vornsim::Simulator> sim_;
};

}  // namespace e2e
