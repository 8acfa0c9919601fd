// The class-path table: the short names by which the injected movie reaches the game client's classes,
// and the reply (command 4099) that hands the whole table to the movie.
//
// Threads: any thread; constant data and a pure function.
#pragma once

#include <span>
#include <string>

namespace norr::gui {

struct ClassPathEntry {
    const char* shortName;
    const char* classPath;
};

// All rows, in the order the reply is built.
std::span<const ClassPathEntry> classPathTable();

// {"cmd":4099,"json":{short name: class path, ...}} as compact JSON with a line feed at its end.
std::string classPathReply();

}  // namespace norr::gui
