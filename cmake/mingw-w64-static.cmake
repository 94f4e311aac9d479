# Read after CMake's own Windows settings, which would prefer import libraries (.dll.a) and so bring in
# their DLLs (zlib1.dll): static archives only.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
