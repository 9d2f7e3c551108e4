// Everything the Windows tests share: fixtures and stores, certificate facts,
// the modal driver, list-view read-back and resource counts.
#pragma once

#include "BuildText.h"
#include "CertFacts.h"
#include "Fixtures.h"
#include "HostPaths.h"
#include "ListViewReader.h"
#include "ModalDriver.h"
#include "ResourceCounts.h"
#include "StoreHelpers.h"
#include "UniqueCert.h"
#include "UniqueStore.h"
