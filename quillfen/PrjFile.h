#pragma once
// The coordinate reference file beside every output: "<output name>.prj" holding the project grid's
// coordinate reference system as WKT (the ESRI form that GIS and processing tools look for beside a
// data file), built with PROJ from the values of the coordinate system the file was converted with.
// Outside readers can then place the grid positions of HSX and XTF files without being told the
// grid by hand.
//
// What the WKT can say: the target ellipsoid enlarged by the projection altitude, the projection of
// the record (UTM and transverse Mercator both as a transverse Mercator with the record's central
// meridian, scale and false origin; Mercator with its latitude of true scale and scale), and the final
// translations folded into the false easting and northing. A datum transformation, a plane
// transformation and a height fitting have no place in it; when one is on, the file describes the
// projected grid before them and the caller says so.

#include <filesystem>
#include <string>
#include <vector>

#include "geodesy/CoordinateCal.h"
#include "platform/BilingualText.h"
#include "quillfen/OutputFile.h"

namespace quillfen {

struct GridCrs {
    std::string wkt;                 // empty when the grid has no reference system PROJ can state
    platform::BilingualText reason;  // why it is empty
    // The steps around the projection that the WKT leaves out (datum, plane, height): empty when the
    // WKT describes the grid exactly.
    platform::BilingualText outside;

    bool Ok() const { return !wkt.empty(); }
};

// The WKT of the grid of a loaded calculator.
GridCrs GridCrsOf(const geodesy::CCoordinateCal& coordinates);

// The reference file of an output: the same path with the extension ".prj".
std::filesystem::path PrjPathFor(const std::filesystem::path& output);

struct PrjOutcome {
    bool written = true;              // false: a file could not be written (the outputs must fail)
    platform::BilingualText error;    // why not
    platform::BilingualText warning;  // written, or left out, with something to say
};

// Writes the reference file of every output in `outputs` under a temporary name and appends it to
// `pending`, to be renamed or removed with the outputs. When the grid has no reference system PROJ can
// state, nothing is written and the warning says why. `fileName` names the source in the warnings.
PrjOutcome AddPrjFiles(const geodesy::CCoordinateCal& coordinates, const std::vector<PendingOutput>& outputs,
                       std::vector<PendingOutput>& pending, const std::string& fileName);

}  // namespace quillfen
