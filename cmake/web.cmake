# The browser build (Emscripten): the libraries the desktop finds installed are made here instead. Bullet,
# SQLite and Dear ImGui are compiled from the Debian source packages scripts/web-deps.sh fetched into
# LIMO_WEB_DEPS; the header-only ones (fmt, nlohmann-json, CLI11, GLM, stb, tinygltf) are read from Debian's
# headers through a folder of links, never from /usr/include itself, which would bring in glibc's headers.
# There are no threads: every target gets the same targets' names as on the desktop, so the modules' own
# CMakeLists do not change.
set(LIMO_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps" CACHE PATH "The fetched source packages (scripts/web-deps.sh)")
foreach(package bullet sqlite3)
  if(NOT EXISTS "${LIMO_WEB_DEPS}/${package}.ready")
    message(FATAL_ERROR "limo: ${LIMO_WEB_DEPS}/${package} is missing; run scripts/web-deps.sh (or scripts/web.sh) first")
  endif()
endforeach()
enable_language(C)

# Exceptions are caught across the game (a damaged file, a bad script line), so they are on everywhere.
# clang 14 takes its coroutines from libc++ 13's <experimental/coroutine> (see compat.h) and warns that a
# later clang will not.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

set(web_include "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${web_include}")
foreach(header_dir nlohmann fmt CLI glm stb tiny_gltf.h)
  if(EXISTS "/usr/include/${header_dir}" AND NOT EXISTS "${web_include}/${header_dir}")
    file(CREATE_LINK "/usr/include/${header_dir}" "${web_include}/${header_dir}" SYMBOLIC)
  endif()
endforeach()

add_library(Threads::Threads INTERFACE IMPORTED)

add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt SYSTEM INTERFACE "${web_include}")
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY=1)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${web_include}")
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE "${web_include}")

# Third-party code is compiled as its authors wrote it: optimised, with their warnings off.
set(bullet_src "${LIMO_WEB_DEPS}/bullet/src")
add_library(limo_web_bullet STATIC "${bullet_src}/btLinearMathAll.cpp" "${bullet_src}/btBulletCollisionAll.cpp"
                                   "${bullet_src}/btBulletDynamicsAll.cpp")
target_include_directories(limo_web_bullet SYSTEM PUBLIC "${bullet_src}")
target_compile_options(limo_web_bullet PRIVATE -O2 -w)
set_target_properties(limo_web_bullet PROPERTIES UNITY_BUILD OFF)
add_library(limo_bullet INTERFACE)
target_link_libraries(limo_bullet INTERFACE limo_web_bullet)

# SQLite with no threads and no loadable extensions. Its journal is a plain file (journal_mode=DELETE is set
# by the store in the browser), which IndexedDB keeps whole.
add_library(limo_web_sqlite STATIC "${LIMO_WEB_DEPS}/sqlite3/sqlite3.c")
target_include_directories(limo_web_sqlite SYSTEM PUBLIC "${LIMO_WEB_DEPS}/sqlite3")
target_compile_definitions(limo_web_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION=1
                                                   SQLITE_DEFAULT_MEMSTATUS=0)
target_compile_options(limo_web_sqlite PRIVATE -O2 -w)
set_target_properties(limo_web_sqlite PROPERTIES UNITY_BUILD OFF)
add_library(SQLite::SQLite3 ALIAS limo_web_sqlite)
