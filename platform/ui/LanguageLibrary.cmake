# suite_add_language_library(NAME TS a.ts [b.ts ...])
#
# A program's English language library: a shared library lib<NAME>.so in the folder of shared
# libraries that holds nothing but the compiled translation, made at build time by lrelease from the
# checked-in .ts files (one per window or area of the program; lrelease merges them into one .qm) and
# embedded as the Qt resource ":/lang/<NAME>.qm". Loading the library registers the resource;
# platform::ui::InstallLanguageLibrary("<NAME>") loads it and installs the translation.
function(suite_add_language_library name)
  cmake_parse_arguments(ARG "" "" "TS" ${ARGN})
  if(NOT ARG_TS)
    message(FATAL_ERROR "suite_add_language_library(${name}) needs TS <file.ts> ...")
  endif()
  add_library(${name} SHARED)
  target_link_libraries(${name} PRIVATE Qt6::Core suite_options)
  set(qm_file ${CMAKE_CURRENT_BINARY_DIR}/${name}.qm)
  add_custom_command(OUTPUT ${qm_file}
    COMMAND Qt6::lrelease -silent ${ARG_TS} -qm ${qm_file}
    DEPENDS ${ARG_TS}
    COMMENT "Compiling the English texts of ${name}"
    VERBATIM)
  set_source_files_properties(${qm_file} PROPERTIES QT_RESOURCE_ALIAS ${name}.qm GENERATED TRUE)
  qt_add_resources(${name} ${name}_translation PREFIX /lang FILES ${qm_file})
endfunction()
