# Writes OUTPUT = the root bundle BUNDLE followed by one more record for the first
# certificate of the PEM file EXTRA_ROOT, named after that file.
# cmake -DBUNDLE=file -DEXTRA_ROOT=file.pem -DOUTPUT=file -P append_root.cmake
file(READ "${BUNDLE}" bundle)
file(READ "${EXTRA_ROOT}" pem)
string(REPLACE "\r" "" pem "${pem}")
string(REGEX MATCH "-----BEGIN CERTIFICATE-----\n[A-Za-z0-9+/=\n]+-----END CERTIFICATE-----" block "${pem}")
if(NOT block)
    message(FATAL_ERROR "${EXTRA_ROOT} holds no PEM certificate")
endif()
get_filename_component(name "${EXTRA_ROOT}" NAME_WE)
string(REGEX REPLACE "[^A-Za-z0-9().-]" "" name "${name}")
if(NOT name)
    set(name "ExtraRoot")
endif()
file(WRITE "${OUTPUT}" "${bundle}${name}\n${block}\n")
