#include "outside/engine/knownclean.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/reset.h"
#include "support/scoped_environment.h"

namespace {

// A program checked clean by a daemon is checked again once the daemon's
// databases change, even though its address does not.
TEST(KnownClean, IsForgottenWhenTheDaemonsDatabasesChange) {
  ResetShell();
  std::string cache = "/tmp/zorvalink-known-XXXXXX";
  ASSERT_NE(mkdtemp(cache.data()), nullptr);
  ScopedEnvironment environment;
  environment.set("XDG_CACHE_HOME", cache);
  const std::string program = cache + "/PROGRAM";
  std::ofstream(program) << "code";
  EngineSettings settings;
  settings.Clamd = "/run/clamav/clamd.ctl";
  const DaemonVersion before{settings.Clamd, "ClamAV 1.4.6", "27500", 1736497800};
  DaemonVersion updated = before;
  updated.DatabaseVersion = "27501";

  KnownClean known = LoadKnownClean(settings, before);
  RememberClean(known, program);
  SaveKnownClean(known);
  EXPECT_TRUE(IsKnownClean(LoadKnownClean(settings, before), program));
  EXPECT_FALSE(IsKnownClean(LoadKnownClean(settings, updated), program));
  std::filesystem::remove_all(cache);
}

}  // namespace
