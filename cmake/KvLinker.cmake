# Links with lld where the compiler takes it: the test programs are large
# static links, and lld does them in about a third of the time of ld.bfd.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld KV_HAVE_LLD)
if(KV_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# kv_link_quick_start(<target>)
#   For an engine program without Qt that is started once per file, as
#   boarddump is by the tests and by hand: a fixed load address, so that the
#   loader relocates none of the program's own tables and start-up touches
#   fewer pages (a sanitized program's tables are larger still), and outside
#   the sanitized builds, which keep the sanitizers' runtime, the C++ runtime
#   linked in. Qt programs keep the shared runtime that Qt itself uses and
#   their position independence, which Qt's own function addresses rely on.
function(kv_link_quick_start target)
  if(NOT KV_SANITIZE AND NOT KV_SANITIZE_THREAD)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
  target_link_options(${target} PRIVATE -no-pie)
endfunction()
