# rivo_add_msi(<target> OUTPUT <file.msi> VERSION <x.y.z> SAVER <rivo.scr>
#              ACTIONS <custom-action DLL> [FILE_VERSION <x.y.z>] DEPENDS <targets...>)
#
# Builds a Windows Installer package of rivo.scr from src/platform/win32/rivo.wxs with wixl, as
# target <target>. The product and package codes are derived from the version: a package of the
# same version is the same product and the same package to Windows, so installing it again is
# maintenance that changes nothing, never a second entry nor "another version is installed".
# (wixl ignores the package code given in the source; msibuild sets it afterwards.)
#
# msibuild also gives the package what wixl cannot write: rivo.scr's file version in the File
# table (FILE_VERSION, the version in its VERSIONINFO; VERSION when not given), so that the
# installer compares the program by its version (a versioned file has no hash).
#
# And the types of the rollback actions: wixl writes Execute="rollback" as an immediate action,
# which would run during every successful install. The rollback actions of rivo.wxs (Undo...) are
# made rollback actions of the custom-action DLL, in the user's context (type 1281: DLL in the Binary
# table, in-script, rollback).
#
# Packages: wixl msitools (tools/install-deps windows).

include_guard(GLOBAL)

find_program(RIVO_WIXL wixl)
find_program(RIVO_MSIBUILD msibuild)
if(NOT RIVO_WIXL OR NOT RIVO_MSIBUILD)
  message(FATAL_ERROR "wixl and msibuild build rivo.msi; install them with: tools/install-deps windows")
endif()

function(rivo_add_msi target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "OUTPUT;VERSION;SAVER;ACTIONS;FILE_VERSION" "DEPENDS")
  if(NOT arg_FILE_VERSION)
    set(arg_FILE_VERSION "${arg_VERSION}")
  endif()
  get_filename_component(source "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../src/platform/win32/rivo.wxs"
                         ABSOLUTE)
  get_filename_component(icon "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../src/assets/rivo.ico" ABSOLUTE)
  # Only the namespace of the derived codes; any fixed UUID would do, but it must never change.
  set(namespace "5C0B7A51-2E47-4D1A-9F3C-8B6E0D2A4F17")
  string(UUID product_code NAMESPACE ${namespace} NAME "product ${arg_VERSION}" TYPE SHA1 UPPER)
  string(UUID package_code NAMESPACE ${namespace} NAME "package ${arg_VERSION}" TYPE SHA1 UPPER)
  get_filename_component(saver_name "${arg_SAVER}" NAME)
  if(NOT saver_name STREQUAL "rivo.scr")
    message(FATAL_ERROR "rivo_add_msi: the saver must be named rivo.scr, not ${saver_name}")
  endif()
  # wixl finds the files it packs by relative name only (from its working directory), so they
  # are gathered in a folder of their own first.
  set(files "${arg_OUTPUT}.files")
  file(MAKE_DIRECTORY "${files}")
  add_custom_command(
    OUTPUT "${arg_OUTPUT}"
    COMMAND "${CMAKE_COMMAND}" -E copy "${arg_SAVER}" "${icon}" "${files}"
    COMMAND "${CMAKE_COMMAND}" -E copy "${arg_ACTIONS}" "${files}/rivo_actions.dll"
    COMMAND "${RIVO_WIXL}" --arch x64 -D Version=${arg_VERSION} -D ProductCode=${product_code}
            -o "${arg_OUTPUT}.part" "${source}"
    COMMAND "${RIVO_MSIBUILD}" "${arg_OUTPUT}.part" -s "Rivo screen saver" Rivo "x64;1033"
            "{${package_code}}"
    COMMAND "${RIVO_MSIBUILD}" "${arg_OUTPUT}.part"
            -q "UPDATE `File` SET `Version` = '${arg_FILE_VERSION}.0', `Language` = '1033' WHERE `File` = 'rivo.scr'"
            -q "DELETE FROM `MsiFileHash` WHERE `File_` = 'rivo.scr'"
            -q "UPDATE `CustomAction` SET `Type` = 1281 WHERE `Action` = 'UndoChooseRivo' OR `Action` = 'UndoKeepChoice' OR `Action` = 'UndoForgetRivo'"
    COMMAND "${CMAKE_COMMAND}" -E rename "${arg_OUTPUT}.part" "${arg_OUTPUT}"
    DEPENDS "${source}" "${icon}" "${arg_SAVER}" "${arg_ACTIONS}" ${arg_DEPENDS}
    COMMENT "Building ${arg_OUTPUT} (version ${arg_VERSION})"
    WORKING_DIRECTORY "${files}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${arg_OUTPUT}")
endfunction()
