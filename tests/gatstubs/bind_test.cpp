// X::_bind of the contract's proxies through a naming service: omniNames with the
// reference gatserver bound in it under a name of its own.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>

#include "gatstubs/gat.h"
#include "process.h"
#include "servers.h"

namespace {
const char* const component_name = "BindTestComponent";

class BindByName : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    names_ = std::make_unique<orbtest::NamingServer>();
    dir_ = std::make_unique<testsupport::TempDir>();
    server_ = std::make_unique<testsupport::ServerProcess>(
        std::vector<std::string>{GATSERVER_PATH, "--trader", "Trader.txt", "--name", component_name, "-ORBInitRef",
                                 "NameService=" + names_->corbaloc()},
        dir_->path(), dir_->file("server.out"));
    // The trader file is written after the name is bound.
    ASSERT_TRUE(testsupport::wait_for_file(dir_->file("Trader.txt")))
        << "gatserver did not start: " << testsupport::read_file(dir_->file("server.out"));
  }
  static void TearDownTestSuite() {
    server_.reset();
    dir_.reset();
    names_.reset();
  }

  // An ORB whose NameService is this omniNames.
  static CORBA_ORB orb_with_name_service() {
    orb::Options options;
    options.initial_references["NameService"] = names_->corbaloc();
    return CORBA_ORB(options, std::cout, std::clog, std::cerr);
  }

  static std::unique_ptr<orbtest::NamingServer> names_;
  static std::unique_ptr<testsupport::TempDir> dir_;
  static std::unique_ptr<testsupport::ServerProcess> server_;
};
std::unique_ptr<orbtest::NamingServer> BindByName::names_;
std::unique_ptr<testsupport::TempDir> BindByName::dir_;
std::unique_ptr<testsupport::ServerProcess> BindByName::server_;

TEST_F(BindByName, GivesTheCallerTheOnlyReferenceToAWorkingProxy) {
  CORBA_ORB orb = orb_with_name_service();
  ICapeNumericGATComponent_var component = ICapeNumericGATComponent::_bind(component_name, nullptr, nullptr, &orb);
  ASSERT_FALSE(CORBA::is_nil(component.in()));
  // The bound object's own reference is released: the holder's is the only one.
  EXPECT_EQ(static_cast<CORBA_Object*>(component.in())->_ref_count(), 1u);
  CORBA_String_var name = static_cast<ICapeUtilityIdentification*>(component.in())->GetComponentName();
  EXPECT_STREQ(name.in(), "GAT Reference Component");
}

TEST_F(BindByName, ToABaseInterfaceOfTheBoundObject) {
  CORBA_ORB orb = orb_with_name_service();
  ICapeUtilityIdentification_var identification =
      ICapeUtilityIdentification::_bind(component_name, nullptr, nullptr, &orb);
  ASSERT_FALSE(CORBA::is_nil(identification.in()));
  CORBA_String_var version = identification->GetVersionNumber();
  EXPECT_STREQ(version.in(), "1.0");
}

TEST_F(BindByName, ThroughAHostNameInsteadOfTheInitialReference) {
  const std::string host = "127.0.0.1:" + std::to_string(names_->port());
  ICapeNumericGATComponent_var component =
      ICapeNumericGATComponent::_bind(component_name, host.c_str(), nullptr, nullptr);
  EXPECT_FALSE(CORBA::is_nil(component.in()));
}

TEST_F(BindByName, GivesNilForAnUnboundNameOrAnotherInterface) {
  CORBA_ORB orb = orb_with_name_service();
  EXPECT_TRUE(CORBA::is_nil(ICapeNumericGATComponent::_bind("NoSuchComponent", nullptr, nullptr, &orb)));
  EXPECT_TRUE(CORBA::is_nil(ICapeNumericTearing::_bind(component_name, nullptr, nullptr, &orb)));
}
}  // namespace
