// The ticker's data module.
#include "data_module.h"

namespace veltrune::ticker {

// Every priority gets the same pair of colours: both lookups ignore their argument and return the
// global values.
int tConfigSet::PriorityBackColor(int) const { return lbc_global; }
int tConfigSet::PriorityTextColor(int) const { return lfc_global; }

Tdm::Tdm(std::string programFolder) : programFolder_(std::move(programFolder)) {}

bool Tdm::LoadConfiguration() { return false; }

} // namespace veltrune::ticker
