#ifndef CD_DATA_RECORD_FIELDS_H
#define CD_DATA_RECORD_FIELDS_H

#include "cd_data/cd_data.h"

#include <string>

// The fields of a cdData record by kind, each list in the record's field order, so that code
// working on every field of a kind loops over one list instead of naming each field.

constexpr int kHeaderTextCount = 3;
constexpr int kHeaderNumberCount = 8;
constexpr int kDataColumnCount = 9;

constexpr std::string *cdData::*kHeaderTexts[kHeaderTextCount] = {
    &cdData::text_field_1, &cdData::text_field_2, &cdData::text_field_3};

constexpr double *cdData::*kHeaderNumbers[kHeaderNumberCount] = {
    &cdData::number_field_1, &cdData::number_field_2, &cdData::range_start,
    &cdData::range_end,      &cdData::range_step,     &cdData::number_field_6,
    &cdData::number_field_7, &cdData::number_field_8};

constexpr double **cdData::*kDataColumns[kDataColumnCount] = {
    &cdData::column_1, &cdData::signal,      &cdData::signal_error,
    &cdData::column_4, &cdData::column_5,    &cdData::column_6,
    &cdData::temperature, &cdData::column_8, &cdData::column_9};

#endif
