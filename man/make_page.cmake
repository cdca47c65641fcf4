# One manual page: its scdoc source with the marks filled, through scdoc,
# then compressed (gzip -9n: no name or time in it, so the same page gives
# the same file).
#
#   cmake -DSOURCE=NAME.6.scd -DOUT=DIR/NAME.6 -DGENERATOR=manual_options -DWHICH=game|world_info -DSCDOC=... -DGZIP=...
#         -DVERSION=... -DDATA=... -DGUIDE=... -P make_page.cmake
#
# Writes DIR/NAME.6 and DIR/NAME.6.gz, each whole or not at all.
file(READ "${SOURCE}" source)
foreach(part IN ITEMS options synopsis controller)
  string(TOUPPER "${part}" mark)
  set(${mark} "")
  string(FIND "${source}" "@${mark}@" at)
  if(at GREATER_EQUAL 0)
    execute_process(COMMAND "${GENERATOR}" "${WHICH}" ${part} OUTPUT_VARIABLE ${mark} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "${GENERATOR} ${WHICH} ${part}: ${failed}")
    endif()
    string(STRIP "${${mark}}" ${mark})
  endif()
endforeach()
if(VERSION)
  set(VERSION " ${VERSION}")
endif()
configure_file("${SOURCE}" "${OUT}.scd" @ONLY)
execute_process(COMMAND "${SCDOC}" INPUT_FILE "${OUT}.scd" OUTPUT_FILE "${OUT}.partial"
  ERROR_VARIABLE error RESULT_VARIABLE failed)
if(failed OR error)
  file(REMOVE "${OUT}.partial")
  message(FATAL_ERROR "scdoc: ${OUT}.scd: ${error}")
endif()
# The man macros' .TH turns hyphenation on again after scdoc's .nh: the
# page says it again after the .TH, so that no name of an option, a field
# or a file is broken at a hyphen the reader has to take away.
file(READ "${OUT}.partial" page)
string(REGEX REPLACE "(\n\\.TH [^\n]*\n)" "\\1.nh\n" page "${page}")
# The dashes of what stands in bold (options, commands) are the minus
# sign's, \-, which man shows as the "-" a reader types.
string(REGEX MATCHALL "\\\\fB[^\\\\]*\\\\fR" bold "${page}")
list(REMOVE_DUPLICATES bold)
foreach(words IN LISTS bold)
  string(REPLACE "-" "\\-" typed "${words}")
  string(REPLACE "${words}" "${typed}" page "${page}")
endforeach()
file(WRITE "${OUT}.partial" "${page}")
execute_process(COMMAND "${GZIP}" -9n -c "${OUT}.partial" OUTPUT_FILE "${OUT}.gz.partial" RESULT_VARIABLE failed)
if(failed)
  file(REMOVE "${OUT}.partial" "${OUT}.gz.partial")
  message(FATAL_ERROR "gzip: ${OUT}: ${failed}")
endif()
file(RENAME "${OUT}.partial" "${OUT}")
file(RENAME "${OUT}.gz.partial" "${OUT}.gz")
