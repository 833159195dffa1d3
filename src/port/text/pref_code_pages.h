// The System page's list of the encodings that older documents may be read in.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

struct PrefCodePage {
  int32_t encoding;   // the core's encoding number
  uint32_t codePage;  // the code page it converts with
  QString name;       // the code page's name as the list shows it
};

// Every encoding with a code page that is offered for older documents, whose code page
// this system knows by name and can convert, sorted by name in natural order (numbers by
// value). Encodings sharing a code page give entries of the same name. Built on first use.
const std::vector<PrefCodePage>& PrefSystemPage_GetCodePageList();
// The name of a code page, empty for one this system does not know.
QString PrefSystemPage_CodePageName(uint32_t codePage);
