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
#   fewer pages (a sanitized program's tables are larger still). The C++
#   runtime stays shared: dxflib, a shared C++ library the engine links,
#   loads it anyway, and beside a second, linked-in copy an exception thrown
#   through dxflib's frames aborted in the unwinder. Qt programs keep their
#   position independence, which Qt's own function addresses rely on.
function(kv_link_quick_start target)
  target_link_options(${target} PRIVATE -no-pie)
endfunction()
