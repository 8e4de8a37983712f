# The AF template lexer and parser are generated from their grammars at build time into the build folder.
# The generated code builds only without char8_t in C++20 and is not held to our warnings, so it is an
# object library of its own, compiled with the flags it needs.
find_program(ANTLR4_TOOL antlr4 REQUIRED)
find_package(antlr4-runtime REQUIRED)

set(AF_GRAMMAR_DIR ${CMAKE_CURRENT_SOURCE_DIR}/localisation)
set(AF_GENERATED_DIR ${CMAKE_CURRENT_BINARY_DIR}/af_generated)
set(AF_GENERATED_NAMES AFLexer AFParser AFParserListener AFParserBaseListener AFParserVisitor AFParserBaseVisitor)
set(AF_GENERATED_SOURCES)
set(AF_GENERATED_HEADERS)
foreach(name ${AF_GENERATED_NAMES})
  list(APPEND AF_GENERATED_SOURCES ${AF_GENERATED_DIR}/${name}.cpp)
  list(APPEND AF_GENERATED_HEADERS ${AF_GENERATED_DIR}/${name}.h)
endforeach()

# The runtime's umbrella header includes a reader of interpreter data that clang refuses to compile (a
# defaulted constructor over const members). Nothing here uses it, and the generated code finds this copy of
# the umbrella without it first, as it sits beside the generated headers.
file(READ ${ANTLR4_INCLUDE_DIR}/antlr4-runtime.h AF_RUNTIME_UMBRELLA)
string(REPLACE "#include \"misc/InterpreterDataReader.h\"" "" AF_RUNTIME_UMBRELLA "${AF_RUNTIME_UMBRELLA}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/antlr4-runtime.h.new "${AF_RUNTIME_UMBRELLA}")
configure_file(${CMAKE_CURRENT_BINARY_DIR}/antlr4-runtime.h.new ${AF_GENERATED_DIR}/antlr4-runtime.h COPYONLY)

set(AF_ANTLR_OPTIONS -Dlanguage=Cpp -package Quorvel::AdvancedFormat::Generated -listener -visitor
    -Xexact-output-dir -o ${AF_GENERATED_DIR})
add_custom_command(
  OUTPUT ${AF_GENERATED_SOURCES} ${AF_GENERATED_HEADERS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${AF_GENERATED_DIR}
  COMMAND ${ANTLR4_TOOL} ${AF_ANTLR_OPTIONS} ${AF_GRAMMAR_DIR}/AFLexer.g4
  COMMAND ${ANTLR4_TOOL} ${AF_ANTLR_OPTIONS} -lib ${AF_GENERATED_DIR} ${AF_GRAMMAR_DIR}/AFParser.g4
  DEPENDS ${AF_GRAMMAR_DIR}/AFLexer.g4 ${AF_GRAMMAR_DIR}/AFParser.g4
  COMMENT "Generating the AF template lexer and parser"
  VERBATIM)

add_library(af_generated OBJECT ${AF_GENERATED_SOURCES})
target_compile_options(af_generated PRIVATE -w -fno-char8_t)
target_include_directories(af_generated SYSTEM PUBLIC ${AF_GENERATED_DIR} ${ANTLR4_INCLUDE_DIR})
target_link_libraries(af_generated PUBLIC antlr4_shared)
