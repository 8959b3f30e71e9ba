#!/bin/sh
# deps.sh - installs the Debian packages the build needs, when they are absent.
set -e
"$(dirname "$0")/install-missing.sh" cmake ninja-build g++ pkg-config python3 libgtest-dev \
  libbenchmark-dev liblua5.4-dev nlohmann-json3-dev tmux valgrind clang-format
