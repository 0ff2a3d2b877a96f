// SPDX-License-Identifier: MIT
// (replaced by the document model work)
