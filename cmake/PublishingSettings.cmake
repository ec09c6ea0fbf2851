# Publishing settings of a build: the store package name and the SDK keys. They are never part of
# the repository. Each is read, in this order, from
#   - the environment: TUMBLORA_GOOGLE_APP_PACKAGE, TUMBLORA_APPLOVIN_KEY, TUMBLORA_APPSFLYER_DEV_KEY
#   - a local file outside the repository, KEY=VALUE lines with the same names:
#     $TUMBLORA_PUBLISHING_FILE, else ~/.config/tumblora/publishing.env
# and written to a header in the build folder (never into the source tree, never printed). The
# check at configure time reports every missing value; a publishing build (TUMBLORA_PUBLISHING=ON)
# stops on them, a development build warns and runs with ads from the local SDK.
option(TUMBLORA_PUBLISHING "Stop the build when a publishing setting is missing" OFF)

set(TUMBLORA_SOURCE_ROOT "${CMAKE_SOURCE_DIR}")
include(${CMAKE_CURRENT_LIST_DIR}/PublishingCheck.cmake)
if(_pub_missing)
  string(REPLACE ";" ",\n" _pub_report "${_pub_missing}")
  if(TUMBLORA_PUBLISHING)
    message(FATAL_ERROR "${_pub_report}")
  else()
    message(WARNING "${_pub_report}\n(development build: the local publisher SDK serves the ads)")
  endif()
endif()

# C++ string literals of the values; only characters the checks allow reach here, except a
# package name, whose quotes and backslashes are escaped.
string(REPLACE "\\" "\\\\" _pkg "${_pub_TUMBLORA_GOOGLE_APP_PACKAGE}")
string(REPLACE "\"" "\\\"" _pkg "${_pkg}")
set(TUMBLORA_PUB_PACKAGE "${_pkg}")
set(TUMBLORA_PUB_APPLOVIN "")
set(TUMBLORA_PUB_APPSFLYER "")
if(NOT "NULL APPLOVIN KEY" IN_LIST _pub_missing)
  set(TUMBLORA_PUB_APPLOVIN "${_pub_TUMBLORA_APPLOVIN_KEY}")
endif()
if(NOT "NULL APPSFLYER KEY" IN_LIST _pub_missing)
  set(TUMBLORA_PUB_APPSFLYER "${_pub_TUMBLORA_APPSFLYER_DEV_KEY}")
endif()
set(TUMBLORA_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_SOURCE_DIR}/cmake/PublishingSettings.h.in" "${TUMBLORA_GENERATED_DIR}/PublishingSettings.h" @ONLY)
