/*
 * Steps the records in array order, drawing each one that has started after its move.
 */
#include "field/record_step.hpp"

namespace vuv {

void StepField(ChargeField& field, Screen& screen) {
    const FieldPoint centre = field.FieldCentre;
    for (ChargeRecord& r : field.Records) {
        if (r.StartDelay != 0) {
            // A delay of 32 skips 32 calls; the 33rd moves the record.
            --r.StartDelay;
            continue;
        }
        MoveRecord(r, centre);
        const ScreenOffset offset = PixelOffset(r);
        if (offset != NoPixel) AddColourStep(screen, offset, r.ColourStep);
    }
}

}  // namespace vuv
