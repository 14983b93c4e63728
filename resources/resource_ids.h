#ifndef VANDREL_RESOURCES_RESOURCE_IDS_H
#define VANDREL_RESOURCES_RESOURCE_IDS_H

// The ids under which resources/CMakeLists.txt compiles the data files into the library (it
// reads them from here); callers of the mail library pass them to its connections, verifier
// and builder.
namespace vmime {
namespace wrapper {

// The root-certificate bundle (root-bundle.txt).
constexpr unsigned short IDR_ROOT_CA = 106;
// The MIME-type table of the message builder (mime-types.txt).
constexpr unsigned short IDR_MIME_TYPES = 105;

} // namespace wrapper
} // namespace vmime

#endif
