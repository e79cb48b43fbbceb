import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { call } from "../lib/commands";
import type { BuiltinProtocolDef, ProtocolInput } from "../lib/records";
import { queryKeys } from "./queryKeys";

export function useProtocols() {
  return useQuery({
    queryKey: queryKeys.protocols(),
    queryFn: () => call("list_protocols"),
  });
}

export function useSaveProtocol() {
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: ({ id, input }: { id: string | null; input: ProtocolInput }) =>
      call("save_protocol", { id, input }),
    onSuccess: () => queryClient.invalidateQueries({ queryKey: queryKeys.protocols() }),
  });
}

export function useArchiveProtocol() {
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: (id: string) => call("archive_protocol", { id }),
    onSuccess: () => queryClient.invalidateQueries({ queryKey: queryKeys.protocols() }),
  });
}

export function seedBuiltinProtocols(defs: BuiltinProtocolDef[]) {
  return call("seed_builtin_protocols", { defs });
}
