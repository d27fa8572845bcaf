#pragma once
// The whole program: start-up, the main loop and shutdown. Returns the process exit code:
// 0 normal end, finished demo or successful export; 1 SDL, window, renderer, picture or export
// failure, or a demo that did not play to its end; 2 command line, log, paths, demo script or map.

int runQuorvanta(int argc, char** argv);

// Exit codes.
inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_RUNTIME_FAILURE = 1;
inline constexpr int EXIT_STARTUP_FAILURE = 2;
