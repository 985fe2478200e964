# Writes the page's service worker from its template: the files it caches are the folder's
# (FILES, the built ones), each with its SHA-256, and its cache is named by their contents, so
# that a new build is a new worker with a cache of its own that replaces the old one whole.
set(hashes)
set(names)
foreach(file IN LISTS FILES)
  file(SHA256 ${file} hash)
  get_filename_component(name ${file} NAME)
  string(APPEND hashes "${name} ${hash}\n")
  list(APPEND names "'${name}': '${hash}'")
endforeach()
string(SHA256 contents "${hashes}")
string(SUBSTRING ${contents} 0 16 CONTENTS_HASH)
list(JOIN names ", " PAGE_FILES)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
