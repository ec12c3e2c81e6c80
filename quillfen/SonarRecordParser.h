#pragma once
// The sonar records of a text body ("$TR2400", "$TR1200" and "$TR2401"): each gives a ping with its
// beams, whose travel times come from the hexadecimal beam data and whose angles from the table the
// record's fields select.

#include <array>
#include <string_view>

#include "quillfen/SampleLists.h"
#include "quillfen/Samples.h"

namespace quillfen {

class SonarRecordParser {
  public:
    explicit SonarRecordParser(SampleLists& lists) : lists_(lists) {}

    // A record from its "$TR2400" on.
    void Tr2400(std::string_view record);
    // A record from its "$TR1200" (s1 false) or "$TR2401" (s1 true) on.
    void Tr1200(std::string_view record, bool s1);

  private:
    SampleLists& lists_;
    // State carried from one sonar record to the next.
    double pulseWidth_ = 0.1;                 // w of the last record that set it
    std::array<float, kBeamSlots> angles_{};  // angles of the previous sonar record
};

// Travel time of one beam from four hexadecimal digits; negative when the digits are not hexadecimal.
int HexBeam(std::string_view digits);

}  // namespace quillfen
