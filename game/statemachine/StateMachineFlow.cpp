/*
 * Defines the shared mailbox slots, equal at start so nothing is pending.
 */
#include "game/statemachine/StateMachineFlow.h"

int32_t StateMachineFlow::m_stateRequest = 0;
int32_t StateMachineFlow::m_stateCurrent = 0;
int32_t StateMachineFlow::m_stateLast = 0;
