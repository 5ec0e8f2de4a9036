// The driver client: the plug-in look-up, the command dictionaries it
// writes, its errors and their texts; against a recording stand-in of the
// audio system and against the simulated system's companion driver.

#include <gtest/gtest.h>

#include "app/services/DriverClient.hpp"
#include "platform/hal/DriverBundle.hpp"
#include "platform/hal/SimulatedSystem.hpp"
#include "tests/platform/hal/HalTestSupport.hpp"

namespace velorin {
namespace {

// Answers the plug-in look-up as configured and records every call.
class RecordingSystem final : public hal::System {
public:
    // With these defaults the look-up succeeds but delivers 0, which the client has to treat as no
    // plug-in; tests set lookupResult to let one be found.
    hal::Status lookupStatus = hal::status::ok;
    std::uint32_t lookupResult = 0;
    hal::Status writeStatus = hal::status::ok;

    // The qualifier is kept because the look-up passes the bundle identifier in it and gets only
    // an object number back.
    struct Read {
        hal::ObjectID object;
        hal::PropertyAddress address;
        hal::PropertyValue qualifier;
    };
    struct Write {
        hal::ObjectID object;
        hal::PropertyAddress address;
        hal::PropertyValue value;
        hal::PropertyValue qualifier;
    };
    std::vector<Read> reads;
    std::vector<Write> writes;

    bool hasProperty(hal::ObjectID, const hal::PropertyAddress&) override { return false; }
    hal::Status getPropertyDataSize(hal::ObjectID, const hal::PropertyAddress&, std::uint32_t&,
                                    const hal::PropertyValue&) override {
        // Refused, so a client that asked for the size before reading the plug-in number would get
        // no further here.
        return hal::status::unknownProperty;
    }
    hal::Status getPropertyData(hal::ObjectID object, const hal::PropertyAddress& address, hal::PropertyValue& out,
                                const hal::PropertyValue& qualifier) override {
        reads.push_back({object, address, qualifier});
        out = lookupResult;  // delivered even when the status says failure
        return lookupStatus;
    }
    bool isPropertySettable(hal::ObjectID, const hal::PropertyAddress&) override { return true; }
    hal::Status setPropertyData(hal::ObjectID object, const hal::PropertyAddress& address,
                                const hal::PropertyValue& value, const hal::PropertyValue& qualifier) override {
        // Recorded before the status is returned, so a refused write counts as an attempt too and
        // an empty list means that none was made.
        writes.push_back({object, address, value, qualifier});
        return writeStatus;
    }
    hal::Status addPropertyListener(hal::ObjectID, const hal::PropertyAddress&, hal::Poster, hal::PropertyListener,
                                    hal::ListenerToken&) override {
        return hal::status::unsupportedOperation;
    }
    hal::Status removePropertyListener(hal::ObjectID, const hal::PropertyAddress&, hal::ListenerToken) override {
        return hal::status::unsupportedOperation;
    }
    hal::Status createIOProc(hal::ObjectID, hal::IOProc, hal::IOProcID&) override {
        return hal::status::unsupportedOperation;
    }
    hal::Status startDevice(hal::ObjectID, hal::IOProcID) override { return hal::status::unsupportedOperation; }
    hal::Status stopDevice(hal::ObjectID, hal::IOProcID) override { return hal::status::unsupportedOperation; }
    hal::Status destroyIOProc(hal::ObjectID, hal::IOProcID) override { return hal::status::unsupportedOperation; }
};

class DriverClientFake : public ::testing::Test {
protected:
    // The client takes no system as an argument and works on the one that scoped puts in place, so
    // scoped is declared before client: members are built in that order and destroyed in reverse.
    DriverClientFake() : fake(std::make_shared<RecordingSystem>()), scoped(fake) {}
    std::shared_ptr<RecordingSystem> fake;
    hal::ScopedSystem scoped;
    DriverClient client;
};

TEST_F(DriverClientFake, LooksThePluginUpByBundleIdentifier) {
    fake->lookupResult = 321;
    EXPECT_EQ(client.pluginID(), std::optional<hal::ObjectID>(321));
    ASSERT_EQ(fake->reads.size(), 1u);
    EXPECT_EQ(fake->reads[0].object, hal::kSystemObject);
    // Written as raw codes instead of the named hal selectors, so a changed constant cannot agree
    // with itself unnoticed.
    EXPECT_EQ(fake->reads[0].address, (hal::PropertyAddress{hal::fourCC("bidp"), hal::fourCC("glob"), 0}));
    EXPECT_EQ(fake->reads[0].qualifier, hal::PropertyValue(DriverClient::driverBundleID().toStdString()));

    // A driver can come and go while the client lives, so each call has to ask the system again.
    client.pluginID();
    EXPECT_EQ(fake->reads.size(), 2u) << "nothing is cached";
}

TEST_F(DriverClientFake, LookUpFindsNothing) {
    struct Case {
        const char* label;
        hal::Status status;
        std::uint32_t result;
    };
    // Success alone is not enough and neither is a number alone: status ok with 0 and a failed
    // call that still delivers 321 both mean that there is no plug-in.
    const Case cases[] = {
        {"success with identifier 0", hal::status::ok, 0},
        {"failed call with an identifier", hal::status::unknownProperty, 321},
        {"failed call", hal::status::badObject, 0},
    };
    for (const auto& c : cases) {
        fake->lookupStatus = c.status;
        fake->lookupResult = c.result;
        EXPECT_EQ(client.pluginID(), std::nullopt) << c.label;
        // send is checked for the exact error, createChannel just for its type; both must look the
        // plug-in up before they write.
        try {
            client.send(DriverClient::removeCommand("cable-1"));
            ADD_FAILURE() << c.label << ": no error";
        } catch (const DriverError& error) {
            EXPECT_EQ(error, DriverError::notInstalled()) << c.label;
        }
        EXPECT_THROW(client.createChannel("cable-1", "A", 2), DriverError) << c.label;
    }
    EXPECT_TRUE(fake->writes.empty()) << "nothing is written without a plug-in";
}

TEST_F(DriverClientFake, SendWritesTheDictionaryToThePlugin) {
    fake->lookupResult = 77;
    const DriverClient::Command command = DriverClient::removeCommand("cable-2");
    client.send(command);
    ASSERT_EQ(fake->writes.size(), 1u);
    const auto& write = fake->writes[0];
    EXPECT_EQ(write.object, 77u);
    EXPECT_EQ(write.address, (hal::PropertyAddress{hal::fourCC("VLmc"), hal::fourCC("glob"), 0}));
    // The command arrives whole, as one dictionary value in a single write.
    EXPECT_EQ(write.value, hal::PropertyValue(command));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(write.qualifier)) << "no qualifier";
}

TEST_F(DriverClientFake, RefusedWriteThrowsWithItsStatus) {
    fake->lookupResult = 77;
    // The look-up still succeeds with 77, so the -50 can come only from the write and must reach
    // the caller as the error's status.
    fake->writeStatus = -50;
    try {
        client.createChannel("cable-3", "C", 2);
        FAIL() << "no error";
    } catch (const DriverError& error) {
        EXPECT_EQ(error.kind(), DriverError::Kind::coreAudio);
        EXPECT_EQ(error.status(), -50);
        EXPECT_EQ(error.errorDescription(), QString("Audiosystem-Fehler -50"));
    }
}

TEST(DriverCommands, CreateHasFourEntriesAndRemoveTwo) {
    const auto create = DriverClient::createCommand("cable-6F1C2B0E-1D4A-4E8B-9C3F-2A5B7D9E0F11", "Müller Größe", 2);
    // The expected name is spelled in UTF-8 bytes, where ü is C3 BC. The literal is split before
    // the last e because that letter is a hexadecimal digit: \x9Fe would be read as one escape.
    EXPECT_EQ(create, (DriverClient::Command{{"action", std::string("create")},
                                             {"uid", std::string("cable-6F1C2B0E-1D4A-4E8B-9C3F-2A5B7D9E0F11")},
                                             {"name", std::string("M\xC3\xBCller Gr\xC3\xB6\xC3\x9F" "e")},
                                             {"channels", std::int64_t(2)}}));
    EXPECT_TRUE(std::holds_alternative<std::int64_t>(create.at("channels"))) << "a number, never a text";
    EXPECT_EQ(DriverClient::removeCommand("cable-X"),
              (DriverClient::Command{{"action", std::string("remove")}, {"uid", std::string("cable-X")}}));
}

TEST(DriverErrorTexts, InGerman) {
    struct Case {
        DriverError error;
        const char* text;
    };
    // The status is printed as a signed decimal, so 0x77686F3F becomes 2003332927. INT32_MIN is
    // the edge, since its magnitude does not fit in a signed 32-bit integer and negating it would
    // overflow.
    const Case cases[] = {
        {DriverError::notInstalled(), "Der virtuelle Audiotreiber ist nicht installiert."},
        {DriverError::coreAudio(-50), "Audiosystem-Fehler -50"},
        {DriverError::coreAudio(0x77686F3F), "Audiosystem-Fehler 2003332927"},
        {DriverError::coreAudio(INT32_MIN), "Audiosystem-Fehler -2147483648"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.errorDescription(), QString::fromUtf8(c.text));
        EXPECT_NE(std::string(c.error.what()), "");
    }
}

TEST(DriverBundleIdentity, MatchesTheBuiltDriverBundle) {
    const auto info = hal::readDriverBundleInfo(VELORIN_BUILT_DRIVER_BUNDLE);
    // The build always makes it: a missing one is a broken build.
    ASSERT_TRUE(info) << "the build made no driver bundle at " << VELORIN_BUILT_DRIVER_BUNDLE;
    // The look-up goes by this identifier, so if the client's text and the built bundle drifted
    // apart, an installed driver would not be found.
    EXPECT_EQ(QString::fromStdString(info->identifier), DriverClient::driverBundleID());
    EXPECT_TRUE(info->loadable());
}

// --- Against the simulated companion driver -----------------------------------------

class DriverClientSimulated : public ::testing::Test {
protected:
    // scratch must be declared before sim, whose options are built from scratch.path() in this
    // initialiser; it is also destroyed last, so the folder outlasts the system that reads it.
    DriverClientSimulated()
        : sim(std::make_shared<hal::SimulatedSystem>(hal::testing::manualOptions(scratch.path()))), scoped(sim) {}
    // The bundle has to be on disk before reloadPlugins looks for it. Tests call this themselves,
    // so they can also watch a system without the driver.
    void install() {
        hal::testing::writeBundle(scratch.path(), DriverClient::driverBundleID().toStdString());
        sim->reloadPlugins();
    }

    hal::testing::TempFolder scratch;
    std::shared_ptr<hal::SimulatedSystem> sim;
    hal::ScopedSystem scoped;
    DriverClient client;
};

TEST_F(DriverClientSimulated, SeesTheDriverComeAndGo) {
    EXPECT_EQ(client.pluginID(), std::nullopt);
    EXPECT_THROW(client.createChannel("cable-A", "A", 2), DriverError);
    EXPECT_TRUE(sim->receivedCommands().empty());

    install();
    ASSERT_TRUE(client.pluginID().has_value());
    EXPECT_EQ(*client.pluginID(), sim->pluginObject(DriverClient::driverBundleID().toStdString()));

    // This must be the folder name under which the bundle was written; remove_all does not fail on
    // a path that does not exist, so a wrong name would show up only in the last check.
    std::filesystem::remove_all(scratch.path() / "Velorin.driver");
    sim->reloadPlugins();
    EXPECT_EQ(client.pluginID(), std::nullopt);
}

TEST_F(DriverClientSimulated, AnnouncedChannelBecomesADeviceAndRemoveWithdrawsIt) {
    install();
    const QString uid = "cable-6F1C2B0E-1D4A-4E8B-9C3F-2A5B7D9E0F11";
    // Letters outside ASCII make a wrong conversion between QString and UTF-8 visible.
    const QString name = QString::fromUtf8("Straßenmusik für Zoë");
    client.createChannel(uid, name, 2);

    const hal::ObjectID device = sim->findDevice(uid.toStdString());
    ASSERT_NE(device, 0u);
    hal::PropertyValue value;
    ASSERT_EQ(sim->getPropertyData(device, hal::testing::global(hal::selector::name), value), hal::status::ok);
    EXPECT_EQ(QString::fromStdString(std::get<std::string>(value)), name) << "the name arrives unchanged";
    ASSERT_EQ(sim->getPropertyData(device, {hal::selector::streamConfiguration, hal::scope::output}, value),
              hal::status::ok);
    // The braces make a list holding the single value 2: one buffer with two channels, as opposed
    // to two buffers of one.
    EXPECT_EQ(std::get<hal::StreamConfiguration>(value).bufferChannels, std::vector<std::uint32_t>{2});

    client.send(DriverClient::removeCommand(uid));
    EXPECT_EQ(sim->findDevice(uid.toStdString()), 0u);

    const auto received = sim->receivedCommands();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].size(), 4u);
    EXPECT_EQ(received[1].size(), 2u);
}

TEST_F(DriverClientSimulated, DriverRefusalBecomesAnError) {
    install();
    const hal::ObjectID plugin = *client.pluginID();
    // Makes only writes of the command property fail, so the plug-in is still found and the error
    // stems from the refusal.
    sim->failProperty(plugin, hal::selector::driverCommand, hal::scope::global, -50, hal::failWrite);
    try {
        client.createChannel("cable-B", "B", 2);
        FAIL() << "no error";
    } catch (const DriverError& error) {
        EXPECT_EQ(error, DriverError::coreAudio(-50));
    }
    // Otherwise the planted -50 would answer the next command too, and the driver's own refusal of
    // an unknown action would go untested.
    sim->clearFailures();
    try {
        client.send({{"action", std::string("explode")}, {"uid", std::string("cable-B")}});
        FAIL() << "no error";
    } catch (const DriverError& error) {
        // The simulated driver picks this status itself, so the test asks just for a value other
        // than 0.
        EXPECT_EQ(error.kind(), DriverError::Kind::coreAudio);
        EXPECT_NE(error.status(), 0);
    }
}

}  // namespace
}  // namespace velorin
