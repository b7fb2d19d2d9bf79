/*
 * Checks recovery from module names up to whole commands: text becomes a module kind, a profile
 * name becomes a serial device, and commands run against a simulated bootloader. Resetting ties
 * these together by planting a profile whose device is the simulator's pty and by wiring the test
 * platform's DTR pulses to the simulator's reset. The command tests then compare two records: the
 * DTR levels kept by the platform, and the commands or flash bytes seen by the simulator.
 */
#include "ostrel/recover.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ostrel/vorn_profile.h"
#include "sim/bootloader.h"
#include "vorn2proto/bootloader_fixture.h"
#include "vorn2proto/log_capture.h"

namespace ostrel::recover {
namespace {

namespace testing = vorn2proto::testing;

TEST(RecoverModuleKind, FamiliesWordsAndModelNumbers) {
    for (const char* text : {"atmel", "ATMEL", "Avr", "220", "KT276JA8", "PX276BW", "ab2cd"})
        EXPECT_EQ(module_kind_from_str(text), ModuleKind::Atmel) << text;
    for (const char* text :
         {"mg", "MG12", "mg24", "efr32mg24", "arm", "MightyGecko", "520", "KT576JA8", "KT594R"})
        EXPECT_EQ(module_kind_from_str(text), ModuleKind::MG) << text;
    // Near misses mark the limits of what is accepted: "ab2cd" is Atmel but "ab2c" is neither
    // kind, and "MG12" is MG while "mg1" is refused.
    for (const char* text : {"22", "2", "ab2c", "atmel2", "mg1", "efr32", "", "atmel\n"}) {
        testing::LogCapture logs;
        const auto kind = module_kind_from_str(text);
        ASSERT_FALSE(kind) << text;
        EXPECT_EQ(kind.error().message(), fmt::format("Couldn't understand module {}", text));
        EXPECT_TRUE(kind.error().causes().empty());
        EXPECT_EQ(logs.messages(),
                  std::vector<std::string>{fmt::format("String {} was neither Atmel nor MG?", text)});
    }
    EXPECT_EQ(debug(ModuleKind::MG), "MG");
    EXPECT_EQ(debug(ModuleKind::Atmel), "Atmel");
}

TEST(RecoverDevice, TheSerialProfilesDevice) {
    testing::TempDir dir;
    const std::string rc = (dir.path() / "ostrel.db").string();
    // Asked before the test stores anything in this fresh directory, so the answer does not rest
    // on a planted profile.
    EXPECT_EQ(device_from_profile("default", rc), "/dev/vorn1");

    auto db = vorn_profile::open_db(rc);
    ASSERT_TRUE(db);
    ASSERT_TRUE(vorn_profile::upsert_profile(*db, vorn_profile::Profile::new_tcp("lab")));
    const auto tcp = device_from_profile("lab", rc);
    ASSERT_FALSE(tcp);
    EXPECT_EQ(tcp.error().message(), "Profile lab has no serial device");
    const auto missing = device_from_profile("nope", rc);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(), "database error");
}

// A module that asks only after a reset, on the test platform whose DTR
// pulse resets the simulated module.
struct Resetting {
    testing::TestPlatform t;
    std::unique_ptr<vornsim::Bootloader> sim;
    cli::ArgMatches args;

    explicit Resetting(vornsim::BootloaderKind kind) {
        vornsim::BootloaderConfig config;
        config.kind = kind;
        config.asks_when_opened = false;
        sim = std::move(*vornsim::Bootloader::start(config));
        // The callback holds this, so the object has to stay where it was built; after a move the
        // pulse would still point at the old one.
        t.on_pulse = [this] { sim->reset(); };
        const std::string rc = (t.dir.path() / "ostrel.db").string();
        auto db = vorn_profile::open_db(rc);
        auto profile = vorn_profile::Profile::new_serial("default");
        std::get<vorn_profile::SerialLink>(profile.link).device = sim->pty_path();
        // ASSERT macros cannot be used in a constructor, so a failed setup throws and gtest
        // reports the test as failed.
        if (!db || !vorn_profile::upsert_profile(*db, profile)) throw std::runtime_error("plant");
        args.set_values("rc", {rc});
        args.set_values("profile", {"default"}, true);
        args.set_values("module", {kind == vornsim::BootloaderKind::MG ? "mg" : "atmel"});
        args.set_values("wait_for_reset", {"10"}, true);
        args.set_flag("skip-enter", false);
    }
};

TEST(RecoverCommands, ResetTheModuleEachTimeItIsEntered) {
    Resetting mg(vornsim::BootloaderKind::MG);
    ASSERT_TRUE(recover_commands("unbrick", mg.args, mg.t.platform));
    // One reset is recorded as false then true, so two pairs mean that unbrick entered the MG
    // module twice.
    EXPECT_EQ(mg.t.dtr, (std::vector<bool>{false, true, false, true}));
    ASSERT_TRUE(mg.sim->wait_for("CMD_DEFAULT_NV_PARAMS"));
    EXPECT_TRUE(mg.sim->errors().empty());

    Resetting atmel(vornsim::BootloaderKind::Atmel);
    ASSERT_TRUE(recover_commands("default-nvparam", atmel.args, atmel.t.platform));
    EXPECT_EQ(atmel.t.dtr, (std::vector<bool>{false, true}));
    ASSERT_TRUE(atmel.sim->wait_for("E"));
    const auto flash = atmel.sim->flash();
    EXPECT_EQ(flash.at(0x02F8), 'N');
}

TEST(RecoverCommands, ResetPulsesTheProfilesPort) {
    Resetting mg(vornsim::BootloaderKind::MG);
    // Carries no module kind and no wait_for_reset, so reset has to work from the profile alone.
    cli::ArgMatches args;
    args.set_values("rc", *mg.args.get_many("rc"));
    args.set_values("profile", {"default"}, true);
    ASSERT_TRUE(recover_commands("reset", args, mg.t.platform));
    EXPECT_EQ(mg.t.dtr, (std::vector<bool>{false, true}));
    ASSERT_TRUE(mg.sim->wait_for("reset"));
}

}  // namespace
}  // namespace ostrel::recover
