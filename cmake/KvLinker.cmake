# Links with lld where the compiler takes it: the test programs are large
# static links, and lld does them in about a third of the time of ld.bfd.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld KV_HAVE_LLD)
if(KV_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()
