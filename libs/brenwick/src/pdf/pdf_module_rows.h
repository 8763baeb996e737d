#pragma once
// The rows the PDF modules' tables are made of (pdf_module.h). Each function the engine calls in a
// module is written once, as a row of a list in its own header (pdf_source.h, pdf_outline.h,
// pdf_create.h, pdf_edit.h); the header declares the function from its row, pdf_module.h makes the
// tables' members, each module its table's entries and the engine its definition that passes the
// call on. So its one definition is the module's, and no other signature of it can drift.
//
// A list takes three row makers, one per kind of row:
//   METHOD(how, entry, result, class, method, qualifier, parameters, arguments): a member function;
//     its table entry takes the object first.
//   STATIC(how, entry, result, class, function, parameters, arguments): a static member function.
//   FUNCTION(how, entry, result, function, parameters, arguments): a free function.
// `entry` names the table's member; `how` says what the engine's definition does before passing
// the call on:
//   made     nothing: it runs on an object the module made, so the module is loaded;
//   loads    loads its module on the first call; result's default when it cannot be loaded;
//   reports  the same, with the reason it cannot be loaded in the function's `error`;
//   own      written by hand in pdf_module_calls.cpp, as it does more than pass the call on, or
//            none: the engine calls the entry itself.
// A parameter has no default: a table's entry could not keep it.

// (first, a, b) from first and (a, b); (first) from first and ().
#define BRENWICK_PDF_PREPEND(first, list) (first BRENWICK_PDF_TAIL list)
#define BRENWICK_PDF_TAIL(...) __VA_OPT__(, ) __VA_ARGS__

// The declarations of a header's rows: members inside their class, free functions in the namespace.
#define BRENWICK_PDF_DECLARE_METHOD(how, entry, result, type, method, qualifier, parameters, arguments) \
    result method parameters qualifier;
#define BRENWICK_PDF_DECLARE_STATIC(how, entry, result, type, function, parameters, arguments) \
    static result function parameters;
#define BRENWICK_PDF_DECLARE_FUNCTION(how, entry, result, function, parameters, arguments) \
    result function parameters;
// A kind of row a list has none of.
#define BRENWICK_PDF_NO_ROW(...)
