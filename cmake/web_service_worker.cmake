# Writes the page's service worker into its folder, named for the build: the version and a
# hash of every file the worker keeps, so that any change to the page makes a new cache and
# the old one is deleted. Run by the web build once the folder holds those files:
#
#   cmake -DFOLDER=<folder> -DTEMPLATE=web/service-worker.js -DVERSION=<version> -P <this>
foreach(variable FOLDER TEMPLATE VERSION)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "web_service_worker.cmake needs -D${variable}=...")
  endif()
endforeach()

file(READ ${TEMPLATE} worker)
string(REGEX MATCH "var FILES = \\[[^]]*\\]" files "${worker}")
string(REGEX MATCHALL "'[^']+'" files "${files}")
set(hashes "")
foreach(quoted ${files})
  string(REPLACE "'" "" name ${quoted})
  if(NOT EXISTS ${FOLDER}/${name})
    message(FATAL_ERROR "The service worker keeps ${name}, which the page's folder lacks")
  endif()
  file(SHA256 ${FOLDER}/${name} hash)
  string(APPEND hashes "${hash}\n")
endforeach()
string(SHA256 build "${hashes}")
string(SUBSTRING ${build} 0 16 build)
string(REPLACE "@QUILLOP_WEB_BUILD@" "${VERSION}-${build}" worker "${worker}")
file(WRITE ${FOLDER}/service-worker.js "${worker}")
