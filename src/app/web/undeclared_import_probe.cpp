// A module that calls what the page does not supply, which the web build must refuse to link:
// tests/platform/web/undeclared_import.cmake builds it and expects the link to fail on exactly
// these two. It is never part of the page.

#include "platform/web/page_imports.hpp"

// A function defined nowhere, as a forgotten source file would leave it.
extern "C" void vuv_defined_nowhere();

namespace vuv::page {
// An import of the page's own module that the link has not been told of.
__attribute__((import_module("page"), import_name("vuv_not_declared_to_the_link"))) void NotDeclared();
}  // namespace vuv::page

extern "C" __attribute__((export_name("probe"))) int Probe() {
    vuv_defined_nowhere();
    vuv::page::NotDeclared();
    return vuv::page::RandomByte();  // declared: no error of its own
}
