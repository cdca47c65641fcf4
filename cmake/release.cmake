# What is released: the facts the packages, the changelog and the
# software centres' description share.

# The release: its version is the project's; the day it was made, the
# licence the game is under (as an SPDX expression), and the name the
# software centres know it by, a reverse domain name under .invalid, which
# can never be anyone's domain: the game has none of its own.
set(KL_RELEASE_DATE "2027-01-02")
set(KL_LICENSE "LicenseRef-proprietary")  # no licence has been chosen: all rights reserved
set(KL_METAINFO_ID "invalid.kestralunde.Kestralunde")
# Who answers for the packages; under .invalid too, for want of an address.
set(KL_MAINTAINER "Kestralunde developers <developers@kestralunde.invalid>")
# The changelog's newest entry is this release: its version, and the day
# it is signed ("Sat, 02 Jan 2027 ...") by the maintainer.
file(STRINGS packaging/changelog kl_newest LIMIT_COUNT 1)
file(STRINGS packaging/changelog kl_signed REGEX "^ -- " LIMIT_COUNT 1)
set(kl_signed_day "")
if(kl_signed MATCHES ", ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  set(kl_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(FIND kl_months "${CMAKE_MATCH_2}" kl_month)
  math(EXPR kl_month "${kl_month} + 101")  # 101..112: two digits after the 1
  string(SUBSTRING "${kl_month}" 1 2 kl_month)
  set(kl_signed_day "${CMAKE_MATCH_3}-${kl_month}-${CMAKE_MATCH_1}")
endif()
string(FIND "${kl_signed}" " -- ${KL_MAINTAINER}  " kl_signer)
if(NOT kl_newest MATCHES "^kestralunde \\(${PROJECT_VERSION}\\) " OR NOT kl_signed_day STREQUAL KL_RELEASE_DATE
   OR NOT kl_signer EQUAL 0)
  message(FATAL_ERROR "packaging/changelog's newest entry is not version ${PROJECT_VERSION} of "
    "${KL_RELEASE_DATE} signed by ${KL_MAINTAINER}: \"${kl_newest}\", \"${kl_signed}\"")
endif()
set(KL_SCREENSHOT_URL "" CACHE STRING
  "the https address the screenshots (build/pictures) are published under, for the software centres")
