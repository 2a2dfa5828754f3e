# Compile settings shared by every target of ours.
add_library(pomu_settings INTERFACE)
target_compile_features(pomu_settings INTERFACE cxx_std_20)
target_compile_options(pomu_settings INTERFACE -Wall -Wextra -Werror)
# GCC 12 reports std::optional<QString> moves as maybe-uninitialized (a known
# false positive of its flow analysis); clang builds keep the full set.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(pomu_settings INTERFACE -Wno-maybe-uninitialized)
endif()
