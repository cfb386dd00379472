# Links with lld where the compiler takes it: the test programs are large
# static links, and lld does them in about a third of the time of ld.bfd.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld KV_HAVE_LLD)
if(KV_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# kv_link_quick_start(<target>)
#   For an engine program without Qt that is started once per file, as
#   boarddump is by the tests and by hand: the C++ runtime linked in and a
#   fixed load address, so that the loader relocates neither the runtime's
#   symbols nor the program's own tables and start-up touches fewer pages. Qt programs keep the shared
#   runtime that Qt itself uses; sanitized builds keep the sanitizers' own.
function(kv_link_quick_start target)
  if(NOT KV_SANITIZE AND NOT KV_SANITIZE_THREAD)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc -no-pie)
  endif()
endfunction()
