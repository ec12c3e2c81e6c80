#pragma once
// Every message the converter raises, in its Chinese and English forms. The reader and the writers
// return them; the batch driver shows them, in the order of the files, through the platform's
// bilingual messages.

#include "platform/BilingualText.h"

namespace quillfen {

namespace msg {

// Reader.
extern const platform::BilingualText kOpenFailed;
extern const platform::BilingualText kReadFailed;
extern const platform::BilingualText kSourceShortened;
extern const platform::BilingualText kEmptyFile;
extern const platform::BilingualText kTruncatedHeader;
extern const platform::BilingualText kUnknownFormat;
extern const platform::BilingualText kDamaged;
extern const platform::BilingualText kNoPings;
extern const platform::BilingualText kCoordinateValuesReplaced;  // "%s": the file's name

// Writers.
extern const platform::BilingualText kNewHsxFailed;
extern const platform::BilingualText kNewXtfFailed;
extern const platform::BilingualText kWriteFailed;

// Batch driver.
extern const platform::BilingualText kAdjustmentOutOfRange;
extern const platform::BilingualText kSetDataAndOutput;
extern const platform::BilingualText kDualHeadXtf;
extern const platform::BilingualText kConversionSuccessful;
extern const platform::BilingualText kConversionSuccessfulSplit;  // "%d" files
extern const platform::BilingualText kConversionFailed;
extern const platform::BilingualText kTypeNotSupported;
extern const platform::BilingualText kResetAntennaQuestion;
extern const platform::BilingualText kNoRawFiles;
extern const platform::BilingualText kOpenLogFailed;
extern const platform::BilingualText kWriteLogFailed;
extern const platform::BilingualText kFailedCount;
extern const platform::BilingualText kFailedNames;
extern const platform::BilingualText kAllConverted;
extern const platform::BilingualText kSplitNotePrefix;
extern const platform::BilingualText kSplitNoteSuffix;
extern const platform::BilingualText kInit;
extern const platform::BilingualText kStopped;
extern const platform::BilingualText kCancelled;

}  // namespace msg
}  // namespace quillfen
