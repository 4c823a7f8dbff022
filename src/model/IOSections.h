#pragma once
// The wiring's sections of the project text file: the response objects ("[All Responses]"),
// the inputs ("[Inputs]", "[External Inputs]") and the outputs ("[Outputs]" with the I/O
// counts, "[External Outputs]"). Every line, headers included, is introduced by CR LF;
// every field is closed by ESC. A wire from an output to an input is kept on the output's
// side.
//
// The readers take the text that follows a section's header (up to the next cut section)
// and pass over lines whose keys name nothing.

#include <QString>

namespace orbel {

// "[All Responses]" and one line per response object with an input (collected again from
// the accessories first).
QString MakeResponseSection();
// "[Inputs]" with the units' inputs, then "[External Inputs]" with the IO modules' inputs.
QString MakeInputSections();
// "[Outputs]", the counts line, the units' output connections, then "[External Outputs]"
// with the IO modules' output connections.
QString MakeOutputSections();

// The text after "[Outputs]" (holding "[External Outputs]" too).
void ReadOutputLines(const QString& text);
// The text after "[Inputs]" (holding "[External Inputs]" too).
void ReadInputLines(const QString& text);
// The text after "[All Responses]" (or "[New Responses]"). Responses whose accessory or
// input cannot be found are counted and reported in one warning (none during a validation
// run); the result is their count.
int ReadResponseLines(const QString& text);

} // namespace orbel
