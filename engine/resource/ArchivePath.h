// The archive of a resource type on the disc: "DATA/" + the type name cut to 8 characters + ".arc",
// the whole path upper-cased ("quelttreesets" -> "DATA/QUELTTRE.ARC").
#pragma once

class EString;

EString CalcArchivePath(const char* typeName);
