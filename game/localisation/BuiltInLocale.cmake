# The locale files built into the program are the demo pack's own (assets/pack/locale), copied into a
# generated source as bytes; the pack carries the same files as their downloadable replacements.
file(GLOB BUILTIN_LOCALE_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/pack/locale/*.txt)
list(SORT BUILTIN_LOCALE_FILES)
set(BUILTIN_LOCALE_ARRAYS "")
set(BUILTIN_LOCALE_ENTRIES "")
set(index 0)
foreach(file ${BUILTIN_LOCALE_FILES})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  get_filename_component(name ${file} NAME)
  string(REGEX REPLACE "\\.txt$" "" name "${name}")
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND BUILTIN_LOCALE_ARRAYS "const unsigned char kFile${index}[] = {${bytes}0x00};\n")
  string(APPEND BUILTIN_LOCALE_ENTRIES "        {\"${name}\", Text(kFile${index}, sizeof kFile${index} - 1)},\n")
  math(EXPR index "${index} + 1")
endforeach()
set(BUILTIN_LOCALE_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/builtin_locale/BuiltInLocaleData.cpp)
file(CONFIGURE OUTPUT ${BUILTIN_LOCALE_SOURCE} CONTENT "// Generated from assets/pack/locale by BuiltInLocale.cmake.
#include \"game/localisation/BuiltInLocaleFiles.h\"

namespace {

std::string Text(const unsigned char* bytes, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(bytes), size);
}

${BUILTIN_LOCALE_ARRAYS}
}  // namespace

const std::vector<engine::content::TextAsset>& BuiltInLocaleFiles() {
    static const std::vector<engine::content::TextAsset> files = {
${BUILTIN_LOCALE_ENTRIES}    };
    return files;
}
" @ONLY)
target_sources(game PRIVATE ${BUILTIN_LOCALE_SOURCE})
