#pragma once

// Paths the build knows, defined for a target by freight_build_paths() (build_paths.cmake).
// A program may use only those its target defines; the others do not link.
namespace build_paths {
extern const char default_seed_file[];
extern const char seed_file[];
extern const char screenshot_dir[];
extern const char python3[];
extern const char vexlift[];
extern const char update_sign[];
extern const char old_stand_in[];
extern const char new_stand_in[];
extern const char old_copy[];
extern const char new_copy[];
} // namespace build_paths
