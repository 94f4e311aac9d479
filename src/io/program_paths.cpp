#include "io/program_paths.h"
