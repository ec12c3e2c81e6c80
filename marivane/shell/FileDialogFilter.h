#pragma once
// The filters of the file dialogs, given in the form "Description(*.a)|*.a;*.b|Other(*.*)|*.*||": pairs
// of a description and a list of patterns separated by ";", each pair ended by "|", the whole list by
// a second "|". The dialogs of the desktop show them as "Description (*.a *.b)".

#include <string>
#include <string_view>
#include <vector>

namespace marivane {

struct FileDialogFilter {
    std::string description;  // without the pattern list in parentheses it may end with
    std::vector<std::string> patterns;
    friend bool operator==(const FileDialogFilter&, const FileDialogFilter&) = default;
};

// The filters in order. A pair without patterns is dropped; text after the closing "||" is ignored.
std::vector<FileDialogFilter> ParseFileDialogFilter(std::string_view filter);

// "Description (*.a *.b)", the form the desktop's dialogs take.
std::string DialogFilterText(const FileDialogFilter& filter);

}  // namespace marivane
